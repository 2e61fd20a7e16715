/*
 * Parses a frame in two passes. The first reads the preamble and the JSON header and collects each
 * manifest entry's path and length. The second slices the payloads from the body in manifest
 * order, checking that each fits and that they end exactly at the body's end. The payloads stay
 * views into `body`.
 */
#include "commands/project_session/binary_frame.hpp"

#include <cstdint>

#include "lib/strict_json.hpp"

namespace brindlework {

namespace {

constexpr std::string_view kTag = "TVK1";
constexpr std::uint64_t kPreambleSize = 8;

CommandError frame_error(std::string_view reason) {
  return CommandError::invalid_input("project frame " + std::string(reason));
}

// Little-endian: the bytes 0x10 0x00 0x00 0x00 give 16.
std::uint32_t read_u32_le(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

}  // namespace

Result<BinaryFrame> parse_binary_frame(std::string_view body) {
  const std::uint64_t length = body.size();
  // The preamble is the four tag bytes plus the four length bytes, so a body under 8 bytes cannot
  // be a frame.
  if (length < kPreambleSize || body.substr(0, kTag.size()) != kTag) return frame_error("is not a TVK1 frame");

  // 64-bit arithmetic: 8 + N cannot wrap even for N = 0xFFFFFFFF.
  const std::uint64_t header_size = read_u32_le(body.substr(4, 4));
  if (kPreambleSize + header_size > length) return frame_error("is truncated");

  auto header = parse_strict_json(body.substr(kPreambleSize, header_size));
  if (!header) return header.error();

  const nlohmann::json* listed = array_member(*header, "entries");
  if (!listed) return frame_error("manifest lacks entries");

  struct Meta {
    std::string path;
    std::uint64_t length;
  };
  std::vector<Meta> metas;
  metas.reserve(listed->size());
  // Every element needs a string path and an unsigned length, and the whole manifest is checked
  // before any payload is sliced.
  for (const auto& element : *listed) {
    auto path = string_member(element, "path");
    auto size = unsigned_member(element, "length");
    if (!path || !size) return frame_error("manifest lacks entries");
    metas.push_back({std::move(*path), *size});
  }

  BinaryFrame frame;
  frame.entries.reserve(metas.size());
  std::uint64_t offset = kPreambleSize + header_size;
  // Example: a 30-byte body with a 10-byte header starts at offset 18; lengths 5 and 7 move it to
  // 23 and then 30.
  for (auto& meta : metas) {
    // offset <= length here, so comparing against the room left is the overflow-safe form of
    // "offset + meta.length > length".
    if (meta.length > length - offset) return frame_error("is truncated");
    frame.entries.push_back({std::move(meta.path), body.substr(offset, meta.length)});
    offset += meta.length;
  }
  // A body that runs past the last payload is rejected, so each byte belongs to exactly one part.
  if (offset != length) return frame_error("has trailing bytes");

  frame.header = std::move(*header);
  return frame;
}

}  // namespace brindlework
