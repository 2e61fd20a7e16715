#include "commands/packs/archive/pack_install.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_folders.hpp"
#include "lib/folders.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

CommandError io_error(int code, const fs::path& path) {
  return CommandError::io(std::string(std::strerror(code)) + ": " + path.string());
}

CommandError io_error(const std::error_code& error, const fs::path& path) {
  return CommandError::io(error.message() + ": " + path.string());
}

bool swap_unsupported(int code) { return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP; }

// Whether anything (a link included, followed or not) sits at the path.
Result<bool> entry_exists(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) return io_error(error, path);
  return !error && fs::exists(status);
}

// Removes the folder and what it holds; an installation cleans up after itself whatever happened.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// ".install-<nanoseconds since 1970>" inside the packs folder, created here. Another instance may have
// taken the name in the same nanosecond; the next number is as good.
Result<fs::path> create_staging_folder(const fs::path& packs_folder, const PackSystemCalls& calls) {
  const auto since_epoch = calls.now().time_since_epoch();
  if (since_epoch.count() < 0) return CommandError::invalid_input("the system clock is set before 1970-01-01");
  auto nanoseconds =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  for (int attempt = 0; attempt < 64; ++attempt, ++nanoseconds) {
    fs::path folder = packs_folder / (".install-" + std::to_string(nanoseconds));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder;
    if (error) return io_error(error, folder);
  }
  return CommandError::io("no free staging folder name in " + packs_folder.string());
}

}  // namespace

std::string encode_install_result(const PackInstallResult& result) {
  nlohmann::ordered_json value;
  value["id"] = result.id;
  value["replaced"] = result.replaced;
  return value.dump();
}

Status PackSystemCalls::write_file(const fs::path& path, std::string_view bytes) const {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return io_error(errno, path);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return io_error(error, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0 && errno != EINTR) return io_error(errno, path);
  return success();
}

Result<PackSystemCalls::Swap> PackSystemCalls::exchange(const fs::path& a, const fs::path& b) const {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Swap::Done;
  if (swap_unsupported(errno)) return Swap::Unsupported;
  return io_error(errno, b);
}

Status PackSystemCalls::rename_new(const fs::path& from, const fs::path& to) const {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return success();
  if (!swap_unsupported(errno)) return io_error(errno, to);
  // Without the no-replace flag a rename would silently take the place of an empty folder.
  auto taken = entry_exists(to);
  if (!taken) return taken.error();
  if (*taken) return io_error(EEXIST, to);
  if (::rename(from.c_str(), to.c_str()) != 0) return io_error(errno, to);
  return success();
}

std::chrono::system_clock::time_point PackSystemCalls::now() const { return std::chrono::system_clock::now(); }

const PackSystemCalls& system_pack_calls() {
  static const PackSystemCalls calls;
  return calls;
}

Result<PackInstallResult> commit_staged_pack(const std::vector<PackFile>& files, const fs::path& staged,
                                             const fs::path& target, const PackSystemCalls& calls) {
  for (const auto& file : files) {
    // The paths were checked as plain relative names, so nothing lands outside the staged folder.
    const fs::path path = staged / file.path;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return io_error(error, path.parent_path());
    if (auto written = calls.write_file(path, file.bytes); !written) return written.error();
  }
  // The same check a listing makes, on what actually reached the disk.
  auto manifest = load_pack_dir(staged);
  if (!manifest) return manifest.error();

  auto replaced = entry_exists(target);
  if (!replaced) return replaced.error();
  if (!*replaced) {
    if (auto moved = calls.rename_new(staged, target); !moved) return moved.error();
    return PackInstallResult{manifest->id, false};
  }

  auto swapped = calls.exchange(staged, target);
  if (!swapped) return swapped.error();
  if (*swapped == PackSystemCalls::Swap::Unsupported) {
    // Pack ids never begin with ".", so this cannot meet the staged pack's own name.
    const fs::path aside = staged.parent_path() / ".previous";
    if (auto moved = calls.rename_new(target, aside); !moved) return moved.error();
    if (auto moved = calls.rename_new(staged, target); !moved) {
      (void)calls.rename_new(aside, target);
      return moved.error();
    }
  }
  return PackInstallResult{manifest->id, true};
}

Result<PackInstallResult> install_pack_from_zip(const AppHandle& app, const fs::path& zip_path, bool replace_existing,
                                                const PackSystemCalls& calls) {
  auto pack = read_pack_archive(zip_path);
  if (!pack) return pack.error();
  const std::string& id = pack->manifest.id;

  auto bundled = is_bundled_pack(app, id);
  if (!bundled) return bundled.error();
  if (*bundled) return CommandError::invalid_input("the bundled pack cannot be replaced: " + id);

  auto packs_folder = installed_packs_dir(app);
  if (!packs_folder) return packs_folder.error();
  {
    std::error_code error;
    fs::create_directories(*packs_folder, error);
    if (error) return io_error(error, *packs_folder);
  }

  const fs::path target = *packs_folder / id;
  auto installed = entry_exists(target);
  if (!installed) return installed.error();
  if (*installed && !replace_existing) return CommandError::invalid_input("pack already installed: " + id);

  auto staging = create_staging_folder(*packs_folder, calls);
  if (!staging) return staging.error();
  const fs::path staged = *staging / id;
  Result<PackInstallResult> result = [&]() -> Result<PackInstallResult> {
    std::error_code error;
    fs::create_directories(staged, error);
    if (error) return io_error(error, staged);
    return commit_staged_pack(pack->files, staged, target, calls);
  }();
  // What is left there is the half-written pack of a failure, or the old pack after a replacement.
  remove_quietly(*staging);
  return result;
}

Status uninstall_pack(const AppHandle& app, std::string_view pack_id, const PackSystemCalls& calls) {
  if (!is_pack_identifier(pack_id)) return CommandError::invalid_input("invalid pack id");
  const std::string id(pack_id);
  auto bundled = is_bundled_pack(app, id);
  if (!bundled) return bundled.error();
  if (*bundled) return CommandError::invalid_input("the bundled pack cannot be removed: " + id);

  auto packs_folder = installed_packs_dir(app);
  if (!packs_folder) return packs_folder.error();
  const fs::path folder = *packs_folder / id;
  {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::exists(status)) return success();
  }

  // Out of the packs folder first, under a name of its own, then deleted at leisure.
  std::string pattern = (*packs_folder / ".remove-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return io_error(errno, *packs_folder);
  const fs::path trash = pattern;
  if (auto moved = calls.rename_new(folder, trash / id); !moved) {
    remove_quietly(trash);
    return moved.error();
  }
  // The pack is gone from the packs folder; what cannot be deleted stays behind a name no listing takes.
  remove_quietly(trash);
  return success();
}

}  // namespace brindlework
