#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/packs/archive/pack_archive.hpp"
#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

struct PackInstallResult {
  std::string id;
  bool replaced = false;  // a pack of that id was installed before
};

// {"id":...,"replaced":...} in that order.
std::string encode_install_result(const PackInstallResult& result);

// The system-call edge of installing and removing: file writes, renames and the clock. Tests replace
// single steps to make them fail; everything else goes through std::filesystem.
class PackSystemCalls {
 public:
  enum class Swap { Done, Unsupported };

  virtual ~PackSystemCalls() = default;
  // Creates or truncates the file (a link at the name is refused) and writes every byte.
  virtual Status write_file(const std::filesystem::path& path, std::string_view bytes) const;
  // Swaps two existing entries in one step; Unsupported when the file system cannot, and then
  // nothing has changed.
  virtual Result<Swap> exchange(const std::filesystem::path& a, const std::filesystem::path& b) const;
  // Moves `from` to `to`, which must not exist.
  virtual Status rename_new(const std::filesystem::path& from, const std::filesystem::path& to) const;
  virtual std::chrono::system_clock::time_point now() const;
};

const PackSystemCalls& system_pack_calls();

// Writes the files into `staged` (an empty folder), loads it as a pack folder, then puts it at `target`.
// An installed pack at `target` is swapped out in one step where the file system can, else moved aside
// first and moved back when the new one cannot take its place; either way the old copy ends inside
// `staged`'s parent, which the caller removes. A failure before the swap leaves `target` untouched.
Result<PackInstallResult> commit_staged_pack(const std::vector<PackFile>& files, const std::filesystem::path& staged,
                                             const std::filesystem::path& target,
                                             const PackSystemCalls& calls = system_pack_calls());

// Installs the pack of a zip archive into the installed packs folder under its manifest's id, through
// a staging folder ".install-<nanoseconds>" beside the packs, which is removed afterwards whatever
// happened. Built-in ids are refused; an installed id only with `replace_existing`.
Result<PackInstallResult> install_pack_from_zip(const AppHandle& app, const std::filesystem::path& zip_path,
                                                bool replace_existing,
                                                const PackSystemCalls& calls = system_pack_calls());

// Removes an installed pack; one that is not installed is no error. Built-in ids are refused even when
// an installed copy exists. The folder first leaves the packs folder in one rename, so a removal that
// fails halfway never leaves a damaged pack behind.
Status uninstall_pack(const AppHandle& app, std::string_view pack_id,
                      const PackSystemCalls& calls = system_pack_calls());

}  // namespace brindlework
