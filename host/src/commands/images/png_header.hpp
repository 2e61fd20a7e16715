#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brindlework {

inline constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size a PNG's header gives: the signature, then the IHDR chunk's length and type, then the width
// and height, big-endian. Nothing for bytes that do not start so; the values are not checked further.
std::optional<PngSize> png_header_size(std::string_view bytes);

}  // namespace brindlework
