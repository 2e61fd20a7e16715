#include "commands/project_session/export_file.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/project_session/binary_frame.hpp"
#include "commands/project_session/export_file_names.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/strict_json.hpp"
#include "zip/zip_writer.hpp"

namespace brindlework {

namespace {

constexpr std::uint64_t kMaxExportImageSize = 268'435'456;
constexpr int kMaxTempFileAttempts = 64;

Status write_replacing(const std::filesystem::path& destination, std::string_view bytes) {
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
  return CommandError::io("every temporary file name beside " + destination.string() + " is in use");
}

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
