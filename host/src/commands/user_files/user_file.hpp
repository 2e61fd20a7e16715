#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// The small JSON files of the application data folder (settings, presets, templates, recent projects).

// The file's UTF-8 text, or nothing when there is no file. A file that is not a regular file, is
// larger than `limit` or is not UTF-8 is an Io error: it was not written by us.
Result<std::optional<std::string>> read_user_file(const std::filesystem::path& path, std::size_t limit);

// Creates the folder when missing and replaces the file whole through a temporary file beside it,
// so an interrupted write leaves the old content rather than a truncated file.
Status write_user_file(const std::filesystem::path& path, std::string_view text);

}  // namespace brindlework
