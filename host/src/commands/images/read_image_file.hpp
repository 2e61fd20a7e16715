#pragma once

#include <cstdint>
#include <string>

#include "lib/command_error.hpp"
#include "lib/invocation.hpp"

namespace brindlework {

// The largest picture file the page may bring in (128 MiB).
inline constexpr std::uint64_t kMaxImageFileSize = 134'217'728;

// Whether the path names a picture the editor imports, by its extension (png, jpg, jpeg, webp, svg in
// any ASCII letter case). A name made only of a leading dot and an extension (".png") has none.
bool is_importable_image_path(const std::string& path);

// The bytes of a picture file dropped on or chosen for the editor. Checked in order: the extension,
// the file's metadata, its length (at most `limit` bytes), then the read itself. An SVG picture is
// held to the SVG bounds as well and answered as the SVG checker gives it back.
Result<Bytes> read_image_file(const std::string& path, std::uint64_t limit = kMaxImageFileSize);

}  // namespace brindlework
