#include "commands/images/read_image_file.hpp"

#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "commands/packs/regular_file.hpp"
#include "commands/svg/svg_sanitizer.hpp"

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

// The lower-cased extension of the path's file name; "" when it has none. A leading dot starts a
// hidden file's name, not an extension.
std::string extension_of(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  const std::string_view name = std::string_view(path).substr(separator == std::string::npos ? 0 : separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  return ascii_lower(name.substr(dot + 1));
}

}  // namespace

bool is_importable_image_path(const std::string& path) {
  const std::string extension = extension_of(path);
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
  if (length > limit)
    return CommandError::invalid_input("image file is too large: " + std::to_string(length) + " bytes");
  // The page parses an SVG picture as text, which has bounds of its own far below the file limit.
  const bool svg = extension_of(path) == "svg";
  if (svg && length > kMaxSvgTextBytes) {
    return CommandError::invalid_input(svg_refusal_text("SVG picture", {SvgFault::TooLarge}, path));
  }
  // A FIFO or device under a picture's name would hold a worker forever; only a regular file is read.
  const std::uint64_t read_limit = svg ? std::min<std::uint64_t>(limit, kMaxSvgTextBytes) : limit;
  auto content = read_regular_file(path, static_cast<std::size_t>(read_limit));
  if (!content) return content.error();
  if (auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    if (*refusal == RegularFileRefusal::NotRegular) return CommandError::io("not a regular file");
    // The file grew past the limit after its length was read.
    if (svg) return CommandError::invalid_input(svg_refusal_text("SVG picture", {SvgFault::TooLarge}, path));
    return CommandError::invalid_input("image file is too large: more than " + std::to_string(limit) + " bytes");
  }
  std::string bytes = std::get<std::string>(std::move(*content));
  if (!svg) return bytes;
  SvgCheck checked = sanitize_svg(bytes);
  if (auto* refusal = std::get_if<SvgRefusal>(&checked)) {
    return CommandError::invalid_input(svg_refusal_text("SVG picture", *refusal, path));
  }
  return std::get<std::string>(std::move(checked));
}

}  // namespace brindlework
