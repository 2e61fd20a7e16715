#include "commands/images/read_image_file.hpp"

#include <array>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

#include "commands/packs/regular_file.hpp"

namespace brindlework {

namespace {

constexpr std::array<std::string_view, 5> kImageExtensions = {"png", "jpg", "jpeg", "webp", "svg"};

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

bool is_importable_image_path(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  const std::string_view name = std::string_view(path).substr(separator == std::string::npos ? 0 : separator + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden file's name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = ascii_lower(name.substr(dot + 1));
  for (std::string_view known : kImageExtensions) {
    if (extension == known) return true;
  }
  return false;
}

Result<Bytes> read_image_file(const std::string& path, std::uint64_t limit) {
  if (!is_importable_image_path(path)) return CommandError::invalid_input("not an image file: " + path);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return CommandError::io(std::generic_category().message(errno));
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length > limit) return CommandError::invalid_input("image file is too large: " + std::to_string(length) + " bytes");
  // A FIFO or device under a picture's name would hold a worker forever; only a regular file is read.
  auto content = read_regular_file(path, static_cast<std::size_t>(limit));
  if (!content) return content.error();
  if (auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    if (*refusal == RegularFileRefusal::NotRegular) return CommandError::io("not a regular file");
    // The file grew past the limit after its length was read.
    return CommandError::invalid_input("image file is too large: more than " + std::to_string(limit) + " bytes");
  }
  return std::get<std::string>(std::move(*content));
}

}  // namespace brindlework
