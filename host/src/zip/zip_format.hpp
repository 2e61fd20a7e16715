/*
 * Constants, a little-endian field reader and matching writers shared by the zip reader and
 * writer. FieldReader walks a byte range from the front and builds each integer from its low byte
 * up. put_u16, put_u32 and put_u64 append the same byte order to a string, so a record appended
 * with the put functions reads back with the matching reader calls in the same order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Record layouts shared by the reader and the writer: all fields are little-endian.
namespace brindlework::zip::format {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kMaxCommentSize = 0xFFFF;

inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
// A 32-bit size or offset equal to this is a marker: the real value sits in the ZIP64 extra field,
// on both the reading and the writing side.
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
inline constexpr std::uint16_t kMax16 = 0xFFFFu;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagLzmaEndMarker = 0x0002;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

inline constexpr std::uint16_t kMethodAes = 99;
inline constexpr std::uint8_t kHostUnix = 3;
inline constexpr std::uint8_t kHostMacOs = 19;

// Reads fields from a byte range; a read past the end yields zeros and clears ok(), so a parser can
// read a whole record and check once.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::uint64_t u64() { return take(8); }
  // A request longer than what is left fails as a whole: nothing partial is returned and pos_
  // jumps to the end, so every later read also comes back empty. The subtraction cannot underflow
  // because pos_ never passes bytes_.size().
  std::string_view bytes(std::size_t n) {
    if (n > bytes_.size() - pos_) {
      ok_ = false;
      pos_ = bytes_.size();
      return {};
    }
    std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }
  // Goes through bytes(), so skipping past the end also clears ok_.
  void skip(std::size_t n) { bytes(n); }
  bool ok() const { return ok_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::uint64_t take(std::size_t n) {
    std::string_view b = bytes(n);
    std::uint64_t v = 0;
    // Builds the value from the last byte back. For the bytes 50 4B 03 04, v becomes 0x04, then
    // 0x0403, and ends as 0x04034B50, kLocalHeaderSignature. On a short read b is empty and the
    // result is 0.
    for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

inline void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t crc32_of(std::string_view data);

}  // namespace brindlework::zip::format
