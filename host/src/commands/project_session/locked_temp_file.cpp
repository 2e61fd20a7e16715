#include "commands/project_session/locked_temp_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/utf8.hpp"
#include "zip/zip_writer.hpp"

namespace brindlework {

CommandError io_error(int code, const std::filesystem::path& path) {
  return CommandError::io(std::string(std::strerror(code)) + ": " + clip_for_message(path.string()));
}

Result<std::optional<int>> open_locked_temp_file(const std::filesystem::path& path) {
  // The name can be unlinked or replaced between open and lock by the instance that held it; then
  // the locked file is no longer the one at the name, and we open again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_NONBLOCK keeps a FIFO planted at the name from blocking the open; it is cleared below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return io_error(errno, path);
    auto fail = [&](int code) {
      ::close(fd);
      return io_error(code, path);
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return fail(errno);
    if (!S_ISREG(opened.st_mode)) return fail(EINVAL);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      if (code == EWOULDBLOCK) {
        ::close(fd);
        return std::optional<int>();
      }
      return fail(code);
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
      ::close(fd);
      continue;
    }
    if (::ftruncate(fd, 0) != 0) return fail(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(errno);
    return std::optional<int>(fd);
  }
  return io_error(EAGAIN, path);
}

namespace {

// "<name>.<digits>.part"
bool is_temp_name_of(std::string_view candidate, std::string_view name) {
  constexpr std::string_view kSuffix = ".part";
  if (candidate.size() <= name.size() + 1 + kSuffix.size() || !candidate.starts_with(name) ||
      candidate[name.size()] != '.' || !candidate.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits =
      candidate.substr(name.size() + 1, candidate.size() - name.size() - 1 - kSuffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void sweep_stale_temp_files(const std::filesystem::path& destination) {
  const std::string name = destination.filename().string();
  if (name.empty()) return;
  const std::filesystem::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const auto& entry : entries) {
    const std::filesystem::path candidate = entry.path();
    if (!is_temp_name_of(candidate.filename().native(), name)) continue;
    // Opened without creating or truncating, and never through a link; O_NONBLOCK keeps a FIFO from blocking.
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // The lock tells a live file from a stale one: its writer holds it for the whole save. Unlinked
    // while we hold the lock, and only if the name still points at the file we locked.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
      ::unlink(candidate.c_str());
    }
    ::close(fd);
  }
}

Result<std::filesystem::path> resolve_replaced_file(const std::filesystem::path& destination) {
  // As many links as the system itself follows in one path.
  constexpr int kMaxLinks = 40;
  std::filesystem::path current = destination;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(current, error);
    if (error || !std::filesystem::is_symlink(status)) return current;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) return io_error(error.value(), current);
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return io_error(ELOOP, destination);
}

Status write_replacing(const std::filesystem::path& destination_named, std::string_view bytes) {
  constexpr int kMaxTempFileAttempts = 64;
  auto resolved = resolve_replaced_file(destination_named);
  if (!resolved) return resolved.error();
  const std::filesystem::path& destination = *resolved;
  sweep_stale_temp_files(destination);
  static std::atomic<std::uint64_t> last_temp_id{0};
  for (int attempt = 0; attempt < kMaxTempFileAttempts; ++attempt) {
    std::filesystem::path temp = destination;
    temp += "." + std::to_string(++last_temp_id) + ".part";
    auto opened = open_locked_temp_file(temp);
    if (!opened) return opened.error();
    if (!*opened) continue;  // live in another instance

    zip::FileSink sink(**opened);
    auto give_up = [&](const CommandError& error) -> Status {
      ::unlink(temp.c_str());
      (void)sink.close();
      return error;
    };
    if (auto written = sink.write(bytes.data(), bytes.size()); !written) return give_up(written.error());
    if (auto synced = sink.flush(); !synced) return give_up(synced.error());
    if (std::rename(temp.c_str(), destination.c_str()) != 0) return give_up(io_error(errno, destination));
    sync_folder(destination.parent_path());
    (void)sink.close();
    return success();
  }
  return CommandError::io("every temporary file name beside " + clip_for_message(destination.string()) + " is in use");
}

void sync_folder(const std::filesystem::path& folder) {
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace brindlework
