#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/packs/pack_manifest.hpp"
#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

inline constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
// Entries of a packs folder looked at, and packs allowed per folder.
inline constexpr std::size_t kMaxPackFolderEntries = 257;
inline constexpr std::size_t kMaxPacksPerFolder = 256;

struct LoadedPack {
  PackManifest manifest;
  std::filesystem::path folder;  // stays on the host; artwork is read relative to it
};

// Keyed by id, in byte order of the ids.
using PackMap = std::map<std::string, LoadedPack>;

// Reads and validates one pack folder: its name is the expected id, every asset's `file` must be a
// regular file inside it.
Result<PackManifest> load_pack_dir(const std::filesystem::path& folder);
// Every valid pack of a packs folder in the platform's listing order. A missing folder is empty; an
// invalid pack is skipped with one line on standard error.
Result<std::vector<LoadedPack>> list_pack_dir(const std::filesystem::path& packs_folder);
// Built-in packs, then installed ones replacing built-in packs of the same id.
Result<PackMap> load_all_packs(const AppHandle& app);
Result<bool> is_bundled_pack(const AppHandle& app, std::string_view pack_id);

// The core pack first, the others by the bytes of their ids.
bool pack_order_less(std::string_view a, std::string_view b);

// The two commands' bodies.
Result<std::vector<PackManifest>> list_installed_packs(const AppHandle& app);
Result<std::vector<std::string>> list_bundled_pack_ids(const AppHandle& app);

}  // namespace brindlework
