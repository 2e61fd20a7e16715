#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// Opens `path` for writing without following a link at its name, takes an exclusive lock on it and
// only then empties it, so a ".part" file that another running instance is still writing is never
// truncated. Answers the descriptor, or nothing when another holder has the lock. The lock lives as
// long as the descriptor. Failures are I/O errors (a link or a non-regular file at the name included).
Result<std::optional<int>> open_locked_temp_file(const std::filesystem::path& path);

// Deletes the temporary files "<destination>.<number>.part" beside `destination` that no running
// instance holds locked: what a crash or a killed process left behind. A live one (its writer holds
// the lock) is left alone, and so is anything that is not a regular file. Best effort, errors ignored.
void sweep_stale_temp_files(const std::filesystem::path& destination);

// The file that a write to `destination` replaces. A symbolic link at the name (or a chain of them,
// each relative target taken from its link's folder) is followed to the file it names, so the write
// goes beside that file and renames onto it, and the link stays a link. Any other name is answered
// as it is, whether or not something is there. A chain that does not end is an I/O error.
Result<std::filesystem::path> resolve_replaced_file(const std::filesystem::path& destination);

// Writes `bytes` to a locked temporary file beside `destination` and renames it over the destination
// once it is complete and on disk, so a failed or interrupted write leaves the old file as it was.
// A link at `destination` is followed (resolve_replaced_file).
Status write_replacing(const std::filesystem::path& destination, std::string_view bytes);

// Makes a rename inside `folder` durable. Best effort: some file systems cannot sync a folder, and
// by then the file itself has already reached the disk.
void sync_folder(const std::filesystem::path& folder);

// The system's text for errno `code`, followed by the path it concerns.
CommandError io_error(int code, const std::filesystem::path& path);

}  // namespace brindlework
