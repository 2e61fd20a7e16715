#pragma once

#include <filesystem>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// Resolved anew at every call; none of them creates a folder.
// $XDG_CONFIG_HOME (or ~/.config) / org.brindlework.editor: the four JSON files.
Result<std::filesystem::path> app_data_dir(const AppHandle& app);
// $XDG_DATA_HOME (or ~/.local/share) / org.brindlework.editor: the web view's own data.
Result<std::filesystem::path> local_data_dir(const AppHandle& app);
// $XDG_CACHE_HOME (or ~/.cache) / org.brindlework.editor: pictures the host holds for the open project.
Result<std::filesystem::path> local_cache_dir(const AppHandle& app);
// local_data_dir / packs: installed packs.
Result<std::filesystem::path> installed_packs_dir(const AppHandle& app);
// <exe dir>/resources/packs, else <exe dir>/packs when that is a folder, else the first.
Result<std::filesystem::path> bundled_packs_dir(const AppHandle& app);

}  // namespace brindlework
