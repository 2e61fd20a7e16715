/*
 * Checks a single-image export frame before anything touches the disk. It requires a header path,
 * exactly one entry, a png/jpg/jpeg extension on the path and an image within the size cap. Only
 * then does it hand the image to write_replacing.
 */
#include "commands/project_session/export_file.hpp"

#include <string>

#include "commands/project_session/binary_frame.hpp"
#include "commands/project_session/export_file_names.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/strict_json.hpp"

namespace brindlework {

namespace {

// 268,435,456 bytes is 256 × 1024 × 1024.
constexpr std::uint64_t kMaxExportImageSize = 268'435'456;

}  // namespace

Status write_export_file(std::string_view frame_body) {
  auto frame = parse_binary_frame(frame_body);
  if (!frame) return frame.error();
  const auto path = string_member(frame->header, "path");
  if (!path) return CommandError::invalid_input("export frame lacks a path");
  if (frame->entries.size() != 1) return CommandError::invalid_input("export frame must carry exactly one file");
  if (!has_export_image_extension(*path)) {
    return CommandError::invalid_input("export path must end with .png, .jpg, or .jpeg");
  }
  const std::string_view image = frame->entries.front().payload;
  if (image.size() > kMaxExportImageSize) return CommandError::invalid_input("export image is too large");
  return write_replacing(*path, image);
}

}  // namespace brindlework
