/*
 * Reads a PNG's width and height from the first eight bytes of its IHDR chunk without decoding
 * anything else.
 */
#include "commands/images/png_header.hpp"

namespace brindlework {

std::optional<PngSize> png_header_size(std::string_view bytes) {
  if (bytes.size() < 24 || !bytes.starts_with(kPngSignature) || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  auto u32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    // PNG stores these sizes big-endian: the bytes 00 00 04 2A give 1066.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return PngSize{u32(16), u32(20)};
}

}  // namespace brindlework
