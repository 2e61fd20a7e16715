/*
 * file_extension takes the text after the last dot of the last path component.
 * has_export_image_extension compares it case-insensitively with png, jpg and jpeg.
 * check_export_file_name adds that the name is one non-empty component and a safe relative path.
 */
#include "commands/project_session/export_file_names.hpp"

#include <string>

#include "lib/relative_path.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// `lower` must already be lowercase; only ASCII A–Z are folded, so other bytes must match exactly.
bool equals_ascii_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view file_extension(std::string_view path) {
  // Both slash kinds split components: "dir.v2/photo" has no extension, and "a.b.JPG" gives "JPG".
  const auto slash = path.find_last_of("/\\");
  const std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = component.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return component.substr(dot + 1);
}

bool has_export_image_extension(std::string_view path) {
  const std::string_view extension = file_extension(path);
  return equals_ascii_lower(extension, "png") || equals_ascii_lower(extension, "jpg") ||
         equals_ascii_lower(extension, "jpeg");
}

Status check_export_file_name(std::string_view name) {
  const std::string quoted = clip_for_message(name);
  // An empty name is rejected here with the path message, before the relative-path check.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
    return CommandError::invalid_input("export file name must not contain a path: " + quoted);
  }
  if (!is_safe_relative_path(name)) return CommandError::invalid_input("unsafe export file name: " + quoted);
  if (!has_export_image_extension(name)) {
    return CommandError::invalid_input("export file name must end with .png, .jpg, or .jpeg");
  }
  return success();
}

}  // namespace brindlework
