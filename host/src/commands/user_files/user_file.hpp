#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"
#include "lib/strict_json.hpp"

namespace brindlework {

// The small JSON files of the application data folder (settings, presets, templates, recent projects).

// What a read of a store file gave: its text, or nothing when there is no file, or why it failed.
struct UserFileRead {
  Result<std::optional<std::string>> text;
  // The file is there but holds what we never write (not a regular file, too large, not UTF-8);
  // false for failures to reach or read it at all.
  bool content_refused = false;
};

// The file's UTF-8 text, or nothing when there is no file. A file that is not a regular file, is
// larger than `limit` or is not UTF-8 is an Io error: it was not written by us.
UserFileRead read_user_file_checked(const std::filesystem::path& path, std::size_t limit);

// Moves a store file that cannot be read for its content aside, to "<name>.damaged-<UTC time>" in
// the same folder, so that the next write starts a new file instead of overwriting what the user may
// still want back. Answers the new path, or nothing when the move failed (then the file stays).
std::optional<std::filesystem::path> keep_damaged_user_file(const std::filesystem::path& path);

// Records what the last read of the store at `path` found: a file that is there but could not be
// read (and was not kept aside) makes write_user_file refuse that path for the rest of the process,
// since a write would replace what the user may still need, unseen. A later read that finds the file
// readable, or gone, lifts the refusal.
void note_user_store_read(const std::filesystem::path& path, bool left_unread);

// Reads a store: its text converted by `parse`, or nothing when there is no file. When the file is
// there but its content is refused (by the checks above or by `parse`), it is kept aside with
// keep_damaged_user_file before the error is answered unchanged; a file that cannot be reached or
// read stays where it is, and is not written while the process lives (note_user_store_read).
// `kept_aside`, when given, tells whether the file was moved.
template <typename T>
Result<std::optional<T>> read_user_store(const std::filesystem::path& path, std::size_t limit,
                                         const std::function<Result<T>(std::string_view)>& parse,
                                         bool* kept_aside = nullptr) {
  auto keep_aside = [&] {
    const bool moved = keep_damaged_user_file(path).has_value();
    if (kept_aside) *kept_aside = moved;
    note_user_store_read(path, !moved);
  };
  UserFileRead read = read_user_file_checked(path, limit);
  if (!read.text) {
    if (read.content_refused) {
      keep_aside();
    } else {
      note_user_store_read(path, true);
    }
    return read.text.error();
  }
  note_user_store_read(path, false);
  if (!*read.text) return std::optional<T>();
  Result<T> parsed = parse(**read.text);
  if (!parsed) {
    keep_aside();
    return parsed.error();
  }
  return std::optional<T>(std::move(parsed).value());
}

// read_user_store for a store kept as JSON: the text read by parse_strict_json, turned into its
// record by `convert` and checked by `validate`; a refusal by any of the three refuses the content.
template <typename T>
Result<std::optional<T>> read_json_user_store(const std::filesystem::path& path, std::size_t limit,
                                              Result<T> (*convert)(const nlohmann::json&),
                                              Status (*validate)(const T&)) {
  return read_user_store<T>(path, limit, [convert, validate](std::string_view text) -> Result<T> {
    auto json = parse_strict_json(text);
    if (!json) return json.error();
    auto record = convert(*json);
    if (!record) return record.error();
    if (auto valid = validate(*record); !valid) return valid.error();
    return record;
  });
}

// Creates the folder when missing and replaces the file whole through a temporary file beside it,
// so an interrupted write leaves the old content rather than a truncated file. A store file that
// this process found but could not read is refused (an Io error) and stays as it is.
Status write_user_file(const std::filesystem::path& path, std::string_view text);

}  // namespace brindlework
