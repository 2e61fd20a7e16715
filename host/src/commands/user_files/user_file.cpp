/*
 * Reads, sets aside and writes the small store files, checking their content before it is handed
 * on. read_user_file_checked tells "no file" from unreadable or refused content, and flags
 * refusals with content_refused so the caller can move the file aside through
 * keep_damaged_user_file. A process-wide set of paths, guarded by a mutex, records stores whose
 * last read left a file in place unread. write_user_file consults that set before creating folders
 * or replacing anything, so note_user_store_read must run after every read for a refusal to be set
 * or lifted.
 */
#include "commands/user_files/user_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <variant>

#include "commands/packs/regular_file.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace fs = std::filesystem;

UserFileRead read_user_file_checked(const fs::path& path, std::size_t limit) {
  struct stat info {};
  // Any failure of stat, not only a missing file, is answered as "no file".
  if (::stat(path.c_str(), &info) != 0) return {std::optional<std::string>()};

  auto content = read_regular_file(path, limit);
  if (!content) return {content.error()};
  if (const auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    if (*refusal == RegularFileRefusal::TooLarge)
      return {CommandError::io("file is too large: " + path.string()), true};
    // A directory gets the EISDIR error text; every other non-regular file gets its own message.
    // Both mark the content refused.
    return {S_ISDIR(info.st_mode) ? io_error(EISDIR, path) : CommandError::io("not a regular file: " + path.string()),
            true};
  }
  std::string& text = std::get<std::string>(*content);
  if (!is_valid_utf8(text)) return {CommandError::io("stream did not contain valid UTF-8: " + path.string()), true};
  return {std::optional<std::string>(std::move(text))};
}

std::optional<fs::path> keep_damaged_user_file(const fs::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  // A file "a.json" becomes "a.json.damaged-<stamp>"; a second attempt in the same second becomes
  // "<that name>-2".
  const std::string base = path.filename().string() + ".damaged-" + stamp;
  // Two damaged files in one second keep both: the second name gets a counter.
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const fs::path aside = path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    std::error_code error;
    // symlink_status counts even a dangling link as a taken name, so nothing is renamed onto a
    // link.
    if (fs::exists(fs::symlink_status(aside, error))) continue;
    // A failed rename gives up at once rather than trying the next name.
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    sync_folder(path.parent_path());
    return aside;
  }
  // All 100 candidate names were taken.
  return std::nullopt;
}

namespace {

struct UnreadStores {
  std::mutex lock;
  std::set<fs::path> paths;
};

UnreadStores& unread_stores() {
  static UnreadStores stores;
  return stores;
}

}  // namespace

void note_user_store_read(const fs::path& path, bool left_unread) {
  UnreadStores& stores = unread_stores();
  const std::lock_guard guard(stores.lock);
  if (left_unread) {
    // Normalised so "dir/./a.json" and "dir/a.json" are one entry in both insert and erase.
    stores.paths.insert(path.lexically_normal());
  } else {
    stores.paths.erase(path.lexically_normal());
  }
}

Status write_user_file(const fs::path& path, std::string_view text) {
  {
    UnreadStores& stores = unread_stores();
    const std::lock_guard guard(stores.lock);
    // Checked before any folder is created, so a refused write changes nothing on disk.
    if (stores.paths.contains(path.lexically_normal())) {
      return CommandError::io("the file could not be read, so it is left as it is: " + clip_for_message(path.string()));
    }
  }
  if (path.has_parent_path()) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return CommandError::io(error.message() + ": " + path.parent_path().string());
  }
  return write_replacing(path, text);
}

}  // namespace brindlework
