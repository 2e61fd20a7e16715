/*
 * Turns "plugin:" commands from the page into GTK dialogs and answers each one through its
 * Responder once the user has responded. handle cuts off the prefix and routes the dialog names to
 * open_file, save_file or message; the app names answer constants, and event subscriptions answer
 * null. Each dialog is shown without blocking. A heap DialogRequest holding the responder travels
 * as signal data to the dialog's "response" handler, which destroys the dialog, answers and frees
 * the request. File dialogs answer a path or null, and message dialogs answer "Ok", "Cancel",
 * "Yes" or "No".
 */
#include "platform/native_dialogs.hpp"

#include <filesystem>
#include <memory>

#include "lib/app_config.hpp"
#include "lib/command_call.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/mnemonic_label.hpp"

namespace brindlework {

namespace {

// Takes object[key] only when object is an object and the value is a string. A missing key,
// another value type or a non-object all give fallback, so malformed arguments fall back to
// defaults instead of throwing.
std::string string_or(const nlohmann::json& object, const char* key, const std::string& fallback) {
  if (object.is_object()) {
    auto found = object.find(key);
    if (found != object.end() && found->is_string()) return found->get<std::string>();
  }
  return fallback;
}

// Filters are {name, extensions: ["tvk", ...]}; GTK matches patterns, so each extension becomes
// a case-insensitive "*.ext".
std::vector<std::string> add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  // Holds the first filter's non-empty extension list. Only save_file keeps it, to complete a
  // typed name that has no extension; open_file discards it.
  std::vector<std::string> first_extensions;
  // Missing or non-array "filters" adds no filter, and the chooser then shows every file.
  if (!options.is_object() || !options.contains("filters") || !options["filters"].is_array()) return {};
  for (const auto& filter : options["filters"]) {
    if (!filter.is_object()) continue;
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, string_or(filter, "name", "").c_str());
    std::vector<std::string> extensions;
    if (filter.contains("extensions") && filter["extensions"].is_array()) {
      for (const auto& extension : filter["extensions"]) {
        if (!extension.is_string()) continue;
        std::string ext = extension.get<std::string>();
        extensions.push_back(ext);
        std::string pattern = "*.";
        // Each letter becomes a two-case bracket and other characters are copied as they are, so
        // "Tvk" gives "*.[tT][vV][kK]" and "tar.gz" gives "*.[tT][aA][rR].[gG][zZ]".
        for (char c : ext) {
          if (g_ascii_isalpha(c)) {
            pattern += '[';
            pattern += g_ascii_tolower(c);
            pattern += g_ascii_toupper(c);
            pattern += ']';
          } else {
            pattern += c;
          }
        }
        gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
      }
    }
    // A filter without string extensions leaves the list empty, so the next filter that has some
    // becomes the "first".
    if (first_extensions.empty()) first_extensions = extensions;
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  return first_extensions;
}

// One per shown dialog, allocated before the "response" handler is connected and deleted by that
// handler when it gives its final answer.
struct DialogRequest {
  Responder respond;
  std::vector<std::string> first_extensions;
  GtkWindow* parent;
};

// gtk_file_chooser_get_filename returns a newly allocated string or NULL. NULL becomes "", which
// the handlers treat as no choice.
std::string chosen_path(GtkFileChooser* chooser) {
  char* file_name = gtk_file_chooser_get_filename(chooser);
  std::string path = file_name ? file_name : "";
  g_free(file_name);
  return path;
}

// GTK's own labels, in the system's language as GTK's own dialogs show them.
const char* gtk_text(const char* label) { return g_dgettext("gtk30", label); }

// The caller's "title" wins. Otherwise the title is GTK's translated accept label with its
// mnemonic underscore removed, e.g. "_Open" shown as "Open".
std::string dialog_title(const nlohmann::json& options, const char* gtk_label) {
  return string_or(options, "title", label_without_mnemonic(gtk_text(gtk_label)));
}

}  // namespace

void NativeDialogs::handle(const std::string& name, const nlohmann::json& args, Responder respond) {
  // Expects name to begin with "plugin:", because that many characters are cut unchecked; only the
  // rest is compared below.
  const std::string command = name.substr(std::string("plugin:").size());
  if (command == "dialog|open") {
    // Missing options become an empty object, so open_file and save_file fall back to their
    // defaults.
    open_file(args.is_object() && args.contains("options") ? args["options"] : nlohmann::json::object(),
              std::move(respond));
  } else if (command == "dialog|save") {
    save_file(args.is_object() && args.contains("options") ? args["options"] : nlohmann::json::object(),
              std::move(respond));
  } else if (command == "dialog|message" || command == "dialog|ask" || command == "dialog|confirm") {
    // message receives the whole args, since "message", "kind", "buttons" and "title" sit at its
    // top level.
    message(args, std::move(respond));
  } else if (command == "event|listen" || command == "event|unlisten") {
    // Subscriptions live in the page; the host always delivers its events (window file drops).
    respond(Reply::json("null"));
  } else if (command == "app|name") {
    respond(Reply::json(encode_json(kProductName)));
  } else if (command == "app|version") {
    respond(Reply::json(encode_json(kProductVersion)));
  } else if (command == "app|identifier") {
    respond(Reply::json(encode_json(kApplicationId)));
  } else {
    // The rejection names the full command, prefix included.
    respond(Reply::rejected(command_not_found_text(name)));
  }
}

void NativeDialogs::open_file(const nlohmann::json& options, Responder respond) {
  // "directory" switches to folder selection and the "_Select" label, used for both the title and
  // the accept button.
  const bool directory = options.is_object() && options.value("directory", false);
  const char* accept = directory ? "_Select" : "_Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      dialog_title(options, accept).c_str(), parent_,
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, gtk_text("_Cancel"),
      GTK_RESPONSE_CANCEL, gtk_text(accept), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // A single local file, so get_filename yields a plain filesystem path.
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, options);
  // Ownership of the request passes through the signal data. The handler wraps it in unique_ptr,
  // so it is freed on every response.
  auto* request = new DialogRequest{std::move(respond), {}, parent_};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<DialogRequest> request(static_cast<DialogRequest*>(data));
                     // Any other response, such as Cancel or closing the window, answers null.
                     std::string path = response == GTK_RESPONSE_ACCEPT ? chosen_path(GTK_FILE_CHOOSER(d)) : "";
                     gtk_widget_destroy(GTK_WIDGET(d));
                     request->respond(Reply::json(path.empty() ? "null" : encode_json(path)));
                   }),
                   request);
  // gtk_widget_show instead of gtk_dialog_run, so handle returns at once and the answer comes from
  // the handler.
  gtk_widget_show(dialog);
}

void NativeDialogs::save_file(const nlohmann::json& options, Responder respond) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(dialog_title(options, "_Save").c_str(), parent_,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, gtk_text("_Cancel"),
                                                  GTK_RESPONSE_CANCEL, gtk_text("_Save"), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // GTK's own question before a file is replaced; it runs again once the filter's extension is added.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // "/home/u/packs/a.tvk" opens in "/home/u/packs" with "a.tvk" as the name. When the parent
  // folder is absent or does not exist, only the name is filled in.
  std::string default_path = string_or(options, "defaultPath", "");
  if (!default_path.empty()) {
    std::filesystem::path suggested(default_path);
    if (suggested.has_parent_path() && std::filesystem::is_directory(suggested.parent_path())) {
      gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
  }
  auto* request = new DialogRequest{std::move(respond), add_filters(chooser, options), parent_};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     // A raw pointer here, because the handler can return while keeping the dialog
                     // open and then receive another response. The request must live until the
                     // final answer.
                     auto* request = static_cast<DialogRequest*>(data);
                     if (response == GTK_RESPONSE_ACCEPT) {
                       std::string path = chosen_path(GTK_FILE_CHOOSER(d));
                       if (path.empty()) return;  // nothing typed yet: keep the dialog open
                       std::filesystem::path chosen(path);
                       // With a first filter ["tvk"], a typed "/home/u/save" becomes
                       // "/home/u/save.tvk" and accept is sent again; that pass finds an extension
                       // and answers. A name that already has any extension, e.g. "a.txt", is
                       // answered as it stands.
                       if (!chosen.has_extension() && !request->first_extensions.empty()) {
                         // Answer again with the full name, so that GTK asks before replacing that file. The
                         // whole path goes into the name field as if typed: changing folders is asynchronous.
                         path += "." + request->first_extensions.front();
                         gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), path.c_str());
                         gtk_dialog_response(d, GTK_RESPONSE_ACCEPT);
                         return;
                       }
                       gtk_widget_destroy(GTK_WIDGET(d));
                       request->respond(Reply::json(encode_json(path)));
                     } else {
                       gtk_widget_destroy(GTK_WIDGET(d));
                       request->respond(Reply::json("null"));
                     }
                     // Reached only on the final answers; the early returns above keep the request
                     // alive.
                     delete request;
                   }),
                   request);
  gtk_widget_show(dialog);
}

void NativeDialogs::message(const nlohmann::json& args, Responder respond) {
  const std::string text = string_or(args, "message", "");
  const std::string kind = string_or(args, "kind", "info");
  const std::string buttons = string_or(args, "buttons", "Ok");
  // An unknown "kind" shows as info, and unknown "buttons" as a single OK button.
  GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                        : kind == "error" ? GTK_MESSAGE_ERROR
                                          : GTK_MESSAGE_INFO;
  GtkButtonsType button_set = buttons == "OkCancel" ? GTK_BUTTONS_OK_CANCEL
                              : buttons == "YesNo"  ? GTK_BUTTONS_YES_NO
                                                    : GTK_BUTTONS_OK;
  // The text is data: never a format string and never markup (it carries file and pack names).
  GtkWidget* dialog = gtk_message_dialog_new(parent_, GTK_DIALOG_MODAL, type, button_set, "%s", text.c_str());
  // Without a "title", the product name is used.
  const std::string title = string_or(args, "title", kProductName);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  auto* request = new DialogRequest{std::move(respond), {}, parent_};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<DialogRequest> request(static_cast<DialogRequest*>(data));
                     const char* answer = "Cancel";
                     // "Cancel" also covers closing the dialog without a button. OK in an OkCancel
                     // dialog answers "Ok".
                     switch (response) {
                       case GTK_RESPONSE_OK: answer = "Ok"; break;
                       case GTK_RESPONSE_YES: answer = "Yes"; break;
                       case GTK_RESPONSE_NO: answer = "No"; break;
                       default: answer = "Cancel"; break;
                     }
                     gtk_widget_destroy(GTK_WIDGET(d));
                     request->respond(Reply::json(encode_json(answer)));
                   }),
                   request);
  gtk_widget_show(dialog);
}

}  // namespace brindlework
