#include "commands/user_files/user_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <variant>

#include "commands/packs/regular_file.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace fs = std::filesystem;

Result<std::optional<std::string>> read_user_file(const fs::path& path, std::size_t limit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::optional<std::string>();

  auto content = read_regular_file(path, limit);
  if (!content) return content.error();
  if (const auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    if (*refusal == RegularFileRefusal::TooLarge) return CommandError::io("file is too large: " + path.string());
    return S_ISDIR(info.st_mode) ? io_error(EISDIR, path) : CommandError::io("not a regular file: " + path.string());
  }
  std::string& text = std::get<std::string>(*content);
  if (!is_valid_utf8(text)) return CommandError::io("stream did not contain valid UTF-8: " + path.string());
  return std::optional<std::string>(std::move(text));
}

Status write_user_file(const fs::path& path, std::string_view text) {
  if (path.has_parent_path()) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return CommandError::io(error.message() + ": " + path.parent_path().string());
  }
  return write_replacing(path, text);
}

}  // namespace brindlework
