/*
 * Wraps zlib's crc32_z so the reader and writer get one CRC-32 over a whole byte range.
 */
#include "zip/zip_format.hpp"

#include <zlib.h>

namespace brindlework::zip::format {

std::uint32_t crc32_of(std::string_view data) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

}  // namespace brindlework::zip::format
