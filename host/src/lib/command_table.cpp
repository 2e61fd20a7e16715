// The application commands, one line each: name, kind, and the handler that reads the page's arguments
// (in the order given), runs the body and encodes the reply. Bodies live in src/commands and know
// nothing of JSON transport or GTK.
#include "commands/custom_templates/custom_templates.hpp"
#include "commands/fonts/system_fonts.hpp"
#include "commands/images/read_image_file.hpp"
#include "commands/open_project/project_pictures.hpp"
#include "commands/packs/archive/pack_install.hpp"
#include "commands/packs/pack_assets.hpp"
#include "commands/packs/pack_folders.hpp"
#include "commands/presets/user_presets.hpp"
#include "commands/previews/picture_previews.hpp"
#include "commands/project_read/read_project.hpp"
#include "commands/project_session/binary_frame.hpp"
#include "commands/project_session/export_file.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "commands/recent_projects/recent_projects.hpp"
#include "commands/settings/settings_file.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/pending_open_paths.hpp"

namespace brindlework {

namespace {

using enum CommandKind;

// --- start-up ---

Reply take_pending_open_paths_handler(CommandCall& call) { return reply_json(take_pending_open_paths(call.pending())); }

// --- project files ---

Reply read_project_file_handler(CommandCall& call) {
  // Every argument is read before the single call.failed() check, so one early return covers any
  // argument that could not be read. The dereferences below depend on that check having passed.
  auto path = call.text("path");
  if (call.failed()) return call.rejection();
  // The listing keeps `project` before `entries`, so it is encoded here rather than through nlohmann::json.
  auto listing = read_project_file(*path);
  if (!listing) return reply_error(listing.error());
  // Reply::json takes the text as the finished body, so encode_project_listing must produce
  // complete JSON on its own.
  return Reply::json(encode_project_listing(*listing));
}

// Answers an entry's bytes raw. They go into the transport's lent buffer when
// call.reply_buffer_lender() supplies one, and into an owned string otherwise.
Reply read_project_entry_handler(CommandCall& call) {
  auto path = call.text("path");
  auto name = call.text("name");
  if (call.failed()) return call.rejection();
  auto bytes = read_project_entry_reply(*path, *name, call.reply_buffer_lender());
  if (!bytes) return reply_error(bytes.error());
  // A lent buffer carries only its first `size` bytes as the reply, so the size must travel with
  // it. The owned branch needs no size because the string's length is the size.
  if (bytes->lent) return Reply::raw(std::move(bytes->lent), bytes->size);
  return Reply::raw(std::move(bytes->owned));
}

// Opening goes through call.pictures(), the same store that the check, hold, read, release, save
// and preview handlers below use.
Reply open_project_handler(CommandCall& call) {
  auto path = call.text("path");
  if (call.failed()) return call.rejection();
  auto opened = call.pictures().open_project(*path);
  if (!opened) return reply_error(opened.error());
  return Reply::json(encode_opened_project(*opened));
}

Reply check_project_archive_handler(CommandCall& call) {
  // The archive is named by an integer argument, and reply_null answers from check_archive's
  // Status.
  auto archive = call.integer("archive");
  if (call.failed()) return call.rejection();
  return reply_null(call.pictures().check_archive(*archive));
}

// Takes a raw binary body instead of JSON arguments. call.raw_body() is null for a JSON call, and
// that case is rejected.
Reply hold_picture_handler(CommandCall& call) {
  const Bytes* body = call.raw_body();
  if (!body) return reply_error(CommandError::invalid_input("hold_project_picture expects a binary frame"));
  auto frame = parse_binary_frame(*body);
  if (!frame) return reply_error(frame.error());
  // A frame with zero entries or two entries is rejected before anything is held. The single
  // entry's path and payload go to hold_picture.
  if (frame->entries.size() != 1)
    return reply_error(CommandError::invalid_input("picture frame must carry exactly one entry"));
  auto held = call.pictures().hold_picture(frame->entries.front().path, frame->entries.front().payload);
  if (!held) return reply_error(held.error());
  return Reply::json(encode_picture_ref(*held));
}

Reply read_picture_handler(CommandCall& call) {
  auto picture = call.integer("picture");
  if (call.failed()) return call.rejection();
  return reply_raw(call.pictures().read_picture(*picture));
}

Reply release_pictures_handler(CommandCall& call) {
  // record() parses the named argument with the given converter; here picture_ids_from_json turns
  // it into a list of 64-bit ids.
  auto pictures = call.record<std::vector<std::uint64_t>>("pictures", picture_ids_from_json);
  if (call.failed()) return call.rejection();
  // Once the id list parses, the reply is always null, because nothing that release_pictures
  // returns is inspected.
  call.pictures().release_pictures(*pictures);
  return Reply::json("null");
}

Reply save_project_handler(CommandCall& call) {
  auto path = call.text("path");
  auto project = call.any("project");
  // Three arguments are read: the path, the project as any JSON value, and the entries parsed by
  // saved_entries_from_json. The save uses both the picture store and the write sessions.
  auto entries = call.record<std::vector<SavedEntry>>("entries", saved_entries_from_json);
  if (call.failed()) return call.rejection();
  return reply_null(call.pictures().save_project(call.sessions(), *path, *project, *entries));
}

// The begin handlers answer their Result as JSON. Finish and abort later name a session by an
// integer argument, while append_archive_entry carries its data in a binary frame.
Reply begin_project_write_handler(CommandCall& call) {
  auto path = call.text("path");
  auto project = call.any("project");
  if (call.failed()) return call.rejection();
  return reply_json(begin_project_write(call.sessions(), *path, *project));
}

Reply begin_export_zip_handler(CommandCall& call) {
  auto path = call.text("path");
  // The names come as a list of strings through text_list, alongside the destination path.
  auto names = call.text_list("names");
  if (call.failed()) return call.rejection();
  return reply_json(begin_export_zip(call.sessions(), *path, *names));
}

Reply append_archive_entry_handler(CommandCall& call) {
  const Bytes* frame = call.raw_body();
  if (!frame) return reply_error(CommandError::invalid_input("append_archive_entry expects a binary frame"));
  // Unlike hold_picture_handler, this handler does not parse the frame; the whole body goes to
  // append_archive_entry as it arrived.
  return reply_null(append_archive_entry(call.sessions(), *frame));
}

Reply finish_archive_write_handler(CommandCall& call) {
  // The session is named by an integer argument, and the Status becomes a null reply or a
  // rejection.
  auto session = call.integer("session");
  if (call.failed()) return call.rejection();
  return reply_null(finish_archive_write(call.sessions(), *session));
}

Reply abort_archive_write_handler(CommandCall& call) {
  // Same shape as finishing, with abort_archive_write in its place.
  auto session = call.integer("session");
  if (call.failed()) return call.rejection();
  return reply_null(abort_archive_write(call.sessions(), *session));
}

// --- previews kept across runs ---

// The store is a cache: a folder that cannot be named stores nothing and finds nothing.
Reply store_picture_previews_handler(CommandCall& call) {
  const Bytes* body = call.raw_body();
  if (!body) return reply_error(CommandError::invalid_input("store_picture_previews expects a binary frame"));
  // The frame is parsed before the folder is looked up, so a malformed body is rejected even when
  // nothing could be stored.
  auto frame = parse_binary_frame(*body);
  if (!frame) return reply_error(frame.error());
  auto folder = preview_store_dir(call.app());
  // A folder that cannot be named answers null, the same reply as a successful store.
  if (!folder) return Reply::json("null");
  // A PreviewStore is built over the folder for this one call only.
  return reply_null(store_picture_previews(PreviewStore(*folder), call.pictures(), *frame));
}

Reply find_picture_previews_handler(CommandCall& call) {
  auto pictures = call.record<std::vector<std::uint64_t>>("pictures", picture_ids_from_json);
  if (call.failed()) return call.rejection();
  auto folder = preview_store_dir(call.app());
  // With no folder the reply is an empty list, the same as finding nothing.
  if (!folder) return Reply::json("[]");
  // encode_found_previews encodes whatever find_picture_previews returns, so this path has no
  // error branch.
  return Reply::json(encode_found_previews(find_picture_previews(PreviewStore(*folder), call.pictures(), *pictures)));
}

// The previews of pictures that have none kept, made by the host where it can read the picture.
Reply make_picture_previews_handler(CommandCall& call) {
  // request is the integer that withdraw_previews later passes to name this same batch.
  auto request = call.integer("request");
  auto pictures = call.record<std::vector<std::uint64_t>>("pictures", picture_ids_from_json);
  auto steps = call.record<std::vector<std::uint32_t>>("steps", preview_steps_from_json);
  if (call.failed()) return call.rejection();
  auto folder = preview_store_dir(call.app());
  // The folder is checked before the request is registered, so without a folder nothing is begun
  // and nothing is left to withdraw.
  if (!folder) return Reply::json("[]");
  // The object that begin() returns stays alive until this handler returns. Its raw pointer, taken
  // with get(), is what make_picture_previews receives.
  auto withdrawn = call.preview_requests().begin(*request);
  return Reply::json(encode_found_previews(
      make_picture_previews(PreviewStore(*folder), call.pictures(), *pictures, *steps, withdrawn.get())));
}

// The page no longer waits for a request's previews: what is not made yet is not made.
Reply withdraw_picture_previews_handler(CommandCall& call) {
  auto request = call.integer("request");
  if (call.failed()) return call.rejection();
  // The reply is null whatever state the request is in.
  call.preview_requests().withdraw(*request);
  return Reply::json("null");
}

// --- export ---

Reply write_export_file_handler(CommandCall& call) {
  const Bytes* frame = call.raw_body();
  // Only a binary frame is accepted, and the whole body goes to write_export_file unparsed.
  if (!frame) return reply_error(CommandError::invalid_input("write_export_file expects a binary frame"));
  return reply_null(write_export_file(*frame));
}

// --- pictures ---

Reply read_image_file_handler(CommandCall& call) {
  auto path = call.text("path");
  if (call.failed()) return call.rejection();
  // read_image_file gets the path, and its Result is answered as raw bytes or as a rejection.
  return reply_raw(read_image_file(*path));
}

// --- material packs ---

Reply list_installed_packs_handler(CommandCall& call) {
  // Manifests keep their own key order, so they are encoded here rather than through nlohmann::json.
  auto packs = list_installed_packs(call.app());
  if (!packs) return reply_error(packs.error());
  return Reply::json(encode_manifest_list(*packs));
}

// The bundled ids come from the app handle alone, so the call takes no arguments.
Reply list_bundled_pack_ids_handler(CommandCall& call) { return reply_json(list_bundled_pack_ids(call.app())); }

Reply install_pack_from_zip_handler(CommandCall& call) {
  // Argument names are the page's camelCase keys. replaceExisting is read as a boolean and decides
  // whether an installed pack may be replaced.
  auto zip_path = call.text("zipPath");
  auto replace_existing = call.boolean("replaceExisting");
  if (call.failed()) return call.rejection();
  auto result = install_pack_from_zip(call.app(), *zip_path, *replace_existing);
  if (!result) return reply_error(result.error());
  return Reply::json(encode_install_result(*result));
}

Reply uninstall_pack_handler(CommandCall& call) {
  auto pack_id = call.text("packId");
  if (call.failed()) return call.rejection();
  // The pack is named by its id, and the Status answers null or a rejection.
  return reply_null(uninstall_pack(call.app(), *pack_id));
}

Reply read_pack_asset_handler(CommandCall& call) {
  auto pack_id = call.text("packId");
  auto asset_id = call.text("assetId");
  // orientation is read with optional_text, so the page may leave it out; its value is passed on
  // to read_pack_asset as read.
  auto orientation = call.optional_text("orientation");
  if (call.failed()) return call.rejection();
  return reply_json(read_pack_asset(call.app(), *pack_id, *asset_id, *orientation));
}

// --- user presets ---

Reply read_user_presets_handler(CommandCall& call) {
  // The file's key order is also the reply's, so the record is encoded here rather than through nlohmann::json.
  auto presets = read_user_presets(call.app());
  if (!presets) return reply_error(presets.error());
  // dump(-1, ' ', false, replace) gives compact output, keeps non-ASCII text as UTF-8, and
  // replaces invalid UTF-8 with U+FFFD instead of throwing.
  return Reply::json(
      user_presets_to_json(*presets).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Reply write_user_presets_handler(CommandCall& call) {
  // The presets arrive as one object argument, parsed by user_presets_from_json before anything is
  // written.
  auto presets = call.record<UserPresets>("presets", user_presets_from_json);
  if (call.failed()) return call.rejection();
  return reply_null(write_user_presets(call.app(), *presets));
}

// --- custom templates ---

Reply read_custom_templates_handler(CommandCall& call) {
  // Key order and ".0" numbers are the file's, so the record is encoded here rather than through nlohmann::json.
  auto templates = read_custom_templates(call.app());
  if (!templates) return reply_error(templates.error());
  // Dumped the same way as the user presets: compact, with invalid UTF-8 replaced.
  return Reply::json(
      custom_templates_to_json(*templates).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Reply write_custom_templates_handler(CommandCall& call) {
  // The templates are parsed by custom_templates_from_json, so a malformed argument is rejected
  // before the file is touched.
  auto templates = call.record<CustomTemplates>("templates", custom_templates_from_json);
  if (call.failed()) return call.rejection();
  return reply_null(write_custom_templates(call.app(), *templates));
}

// --- fonts ---

Reply list_system_fonts_handler(CommandCall& call) { return reply_json(list_system_fonts(call.app())); }

// --- recent projects ---

Reply record_recent_project_handler(CommandCall& call) {
  auto path = call.text("path");
  if (call.failed()) return call.rejection();
  // Recording, forgetting and clearing each answer null or the error from their Status.
  return reply_null(record_recent_project(call.app(), *path));
}

Reply list_recent_projects_handler(CommandCall& call) {
  // Entries keep the stored key order, so they are encoded here rather than through nlohmann::json.
  auto list = list_recent_projects(call.app());
  if (!list) return reply_error(list.error());
  // Dumped the same way as the user presets: compact, with invalid UTF-8 replaced.
  return Reply::json(
      recent_projects_to_json(*list).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Reply forget_recent_project_handler(CommandCall& call) {
  auto path = call.text("path");
  if (call.failed()) return call.rejection();
  return reply_null(forget_recent_project(call.app(), *path));
}

// Clearing takes no arguments.
Reply clear_recent_projects_handler(CommandCall& call) { return reply_null(clear_recent_projects(call.app())); }

// --- application settings ---

Reply read_app_settings_handler(CommandCall& call) {
  // The file's key order is also the reply's, so the record is encoded here rather than through nlohmann::json.
  auto settings = read_app_settings(call.app());
  if (!settings) return reply_error(settings.error());
  return Reply::json(app_settings_to_json(*settings).dump());
}

Reply write_app_settings_handler(CommandCall& call) {
  // settings is parsed by app_settings_from_json, and nothing is written when any argument fails.
  auto settings = call.record<AppSettings>("settings", app_settings_from_json);
  if (call.failed()) return call.rejection();
  return reply_null(write_app_settings(call.app(), *settings));
}

}  // namespace

// Each entry pairs the name the page calls with a kind and a handler. Some names differ from their
// handler's name, for example "open_project_file" runs open_project_handler. All five pack
// commands are Serial.
const std::vector<CommandSpec>& command_table() {
  // This function-local static is built once, on the first call, with initialisation the language
  // makes thread-safe. It then lives for the rest of the program.
  static const std::vector<CommandSpec> table = {
      {"take_pending_open_paths", Immediate, take_pending_open_paths_handler},
      {"read_project_file", Background, read_project_file_handler},
      {"read_project_entry", Background, read_project_entry_handler},
      {"open_project_file", Background, open_project_handler},
      {"check_project_archive", Background, check_project_archive_handler},
      {"hold_project_picture", Background, hold_picture_handler},
      {"read_project_picture", Background, read_picture_handler},
      {"release_pictures", Immediate, release_pictures_handler},
      {"store_picture_previews", Background, store_picture_previews_handler},
      {"find_picture_previews", Background, find_picture_previews_handler},
      {"make_picture_previews", Background, make_picture_previews_handler},
      {"withdraw_previews", Immediate, withdraw_picture_previews_handler},
      {"save_project_file", Background, save_project_handler},
      {"begin_project_write", Background, begin_project_write_handler},
      {"begin_export_zip", Background, begin_export_zip_handler},
      {"append_archive_entry", Background, append_archive_entry_handler},
      {"finish_archive_write", Background, finish_archive_write_handler},
      {"abort_archive_write", Background, abort_archive_write_handler},
      {"write_export_file", Background, write_export_file_handler},
      {"list_installed_packs", Serial, list_installed_packs_handler},
      {"list_bundled_pack_ids", Serial, list_bundled_pack_ids_handler},
      {"install_pack_from_zip", Serial, install_pack_from_zip_handler},
      {"uninstall_pack", Serial, uninstall_pack_handler},
      {"read_pack_asset", Serial, read_pack_asset_handler},
      {"read_user_presets", Immediate, read_user_presets_handler},
      {"write_user_presets", Immediate, write_user_presets_handler},
      {"read_custom_templates", Immediate, read_custom_templates_handler},
      {"write_custom_templates", Immediate, write_custom_templates_handler},
      {"list_system_fonts", Immediate, list_system_fonts_handler},
      {"record_recent_project", Immediate, record_recent_project_handler},
      {"list_recent_projects", Immediate, list_recent_projects_handler},
      {"forget_recent_project", Immediate, forget_recent_project_handler},
      {"clear_recent_projects", Immediate, clear_recent_projects_handler},
      {"read_app_settings", Immediate, read_app_settings_handler},
      {"write_app_settings", Immediate, write_app_settings_handler},
      // A picture of up to 128 MiB is read on a worker and answered as raw bytes, so the window never
      // waits for it.
      {"read_image_file", Background, read_image_file_handler},
  };
  // Every caller gets a reference to the same vector.
  return table;
}

}  // namespace brindlework
