/*
 * Finds pack folders on disk and loads them. load_pack_dir reads and validates one folder's
 * pack.json. list_pack_dir applies it to each subfolder of a packs folder and skips invalid ones.
 * load_all_packs merges the built-in folder with the installed one into one map keyed by id. The
 * id listing, the built-in check and the ordering are built on these.
 */
#include "commands/packs/pack_folders.hpp"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/regular_file.hpp"
#include "lib/folders.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

CommandError io_error(const std::error_code& error) { return CommandError::io(error.message()); }

}  // namespace

Result<PackManifest> load_pack_dir(const fs::path& folder) {
  const std::string name = folder.filename().string();
  // The folder name is the expected id handed to validate_manifest.
  if (name.empty() || !is_valid_utf8(name)) return CommandError::invalid_input("pack directory name must be UTF-8");

  // Refusals for size or file kind come back as values, separate from I/O errors.
  auto text = read_regular_file(folder / "pack.json", kMaxManifestBytes);
  if (!text) return text.error();
  if (auto* refusal = std::get_if<RegularFileRefusal>(&*text)) {
    return CommandError::invalid_input(*refusal == RegularFileRefusal::TooLarge
                                           ? "pack manifest is too large"
                                           : "pack manifest is not a regular file");
  }
  auto manifest = parse_pack_manifest(std::get<std::string>(*text));
  if (!manifest) return manifest.error();
  if (auto status = validate_manifest(*manifest, name); !status) return status.error();

  for (const auto& slot : manifest_assets(*manifest)) {
    std::error_code error;
    // A failed status check counts as a missing file and gives the same message.
    if (!fs::is_regular_file(folder / slot.asset.file, error)) {
      return CommandError::invalid_input("missing asset file: " + clip_for_message(slot.asset.file));
    }
  }
  return manifest;
}

Result<std::vector<LoadedPack>> list_pack_dir(const fs::path& packs_folder) {
  std::vector<LoadedPack> packs;
  std::error_code error;
  fs::file_status folder_status = fs::status(packs_folder, error);
  // A missing or unreadable packs folder gives an empty list, not an error.
  if (error || !fs::exists(folder_status)) return packs;

  fs::directory_iterator entries(packs_folder, error);
  if (error) return io_error(error);
  std::size_t examined = 0;
  // examined counts every entry, pack or not, so at most 257 entries are looked at and the rest
  // are not listed.
  for (auto it = fs::begin(entries); it != fs::end(entries) && examined < kMaxPackFolderEntries;) {
    ++examined;
    const fs::directory_entry& entry = *it;
    // Links are not followed here: a link to a pack elsewhere is not a pack of this folder.
    fs::file_status own = entry.symlink_status(error);
    if (error) return io_error(error);
    if (fs::is_directory(own)) {
      auto manifest = load_pack_dir(entry.path());
      if (manifest) {
        packs.push_back({std::move(*manifest), entry.path()});
      } else {
        std::cerr << "Skipping invalid asset pack " << entry.path().string() << ": " << manifest.error().text() << '\n';
      }
    }
    // Advancing with an error code turns a listing failure into an I/O error.
    it.increment(error);
    if (error) return io_error(error);
  }
  // With at most 257 entries examined, this fires only when 257 valid packs were loaded.
  if (packs.size() > kMaxPacksPerFolder) return CommandError::invalid_input("too many installed packs");
  return packs;
}

Result<PackMap> load_all_packs(const AppHandle& app) {
  auto bundled = bundled_packs_dir(app);
  if (!bundled) return bundled.error();
  auto installed = installed_packs_dir(app);
  if (!installed) return installed.error();

  PackMap packs;
  // The installed folder comes second so insert_or_assign replaces a built-in pack of the same id.
  // Within one folder ids cannot repeat, since each folder's name must equal its id.
  for (const fs::path* folder : {&*bundled, &*installed}) {
    auto listed = list_pack_dir(*folder);
    if (!listed) return listed.error();
    for (auto& pack : *listed) {
      std::string id = pack.manifest.id;
      packs.insert_or_assign(std::move(id), std::move(pack));
    }
  }
  // An empty map is still a success; only a note goes to standard error.
  if (packs.empty()) {
    std::cerr << "No asset packs found. Searched " << bundled->string() << " and " << installed->string() << '\n';
  }
  return packs;
}

Result<std::vector<std::string>> list_bundled_pack_ids(const AppHandle& app) {
  auto bundled = bundled_packs_dir(app);
  if (!bundled) return bundled.error();
  auto listed = list_pack_dir(*bundled);
  if (!listed) return listed.error();
  std::vector<std::string> ids;
  for (const auto& pack : *listed) ids.push_back(pack.manifest.id);
  return ids;
}

Result<bool> is_bundled_pack(const AppHandle& app, std::string_view pack_id) {
  // Lists and validates the whole built-in folder on each call. An invalid built-in folder is
  // skipped, so its id counts as not built in.
  auto ids = list_bundled_pack_ids(app);
  if (!ids) return ids.error();
  return std::find(ids->begin(), ids->end(), pack_id) != ids->end();
}

bool pack_order_less(std::string_view a, std::string_view b) {
  // Sorting "b", the core id and "a-b" gives the core id, "a-b", "b". '-' sorts before the
  // letters.
  if (a == b) return false;
  if (a == kCorePackId) return true;
  if (b == kCorePackId) return false;
  return a < b;
}

Result<std::vector<PackManifest>> list_installed_packs(const AppHandle& app) {
  auto packs = load_all_packs(app);
  if (!packs) return packs.error();
  std::vector<PackManifest> manifests;
  manifests.reserve(packs->size());
  for (auto& [id, pack] : *packs) manifests.push_back(std::move(pack.manifest));
  // The map already yields byte order, so this sort only moves the core pack to the front.
  std::stable_sort(manifests.begin(), manifests.end(),
                   [](const PackManifest& a, const PackManifest& b) { return pack_order_less(a.id, b.id); });
  return manifests;
}

}  // namespace brindlework
