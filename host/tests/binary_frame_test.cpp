/*
 * Tests parse_binary_frame on bodies built by frame_of. A body is a four-byte tag, a 32-bit
 * little-endian header length, a JSON header whose entries list gives each payload's path and
 * length, then the payloads back to back. A parsed frame gives the header as JSON, and its entries
 * hold payloads that point into the input string. A table of refused bodies ties each failure to
 * an error kind and a detail: a bad tag or short prefix, truncation, JSON syntax, a malformed
 * manifest, wrapping lengths and leftover bytes.
 */
#include "commands/project_session/binary_frame.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace brindlework {
namespace {

// Builds a frame with no checks of its own, so tests can build bad frames as easily as good ones;
// the length written counts header bytes only, never payload bytes.
std::string frame_of(const std::string& header, const std::string& payloads = "") {
  std::string body = "TVK1";
  const auto n = static_cast<std::uint32_t>(header.size());
  // Writes the length low byte first: shift 0 takes bits 0-7, then 8-15, 16-23 and 24-31, so a
  // length of 300 comes out as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<char>((n >> shift) & 0xFF));
  return body + header + payloads;
}

// The header carries keys the parser has no use for (session, x, extra), and payloads are cut in
// entries order: "a" takes 0 bytes, then "b/c.png" takes the next 3.
TEST(BinaryFrame, SplitsPayloadsInHeaderOrderWithoutCopying) {
  const std::string body = frame_of(
      R"({"session":4,"x":[1],"entries":[{"path":"a","length":0},{"path":"b/c.png","length":3,"extra":true}]})", "xyz");
  auto frame = parse_binary_frame(body);
  ASSERT_TRUE(frame) << frame.error().text();
  EXPECT_EQ(frame->header["session"], 4);
  EXPECT_EQ(frame->header["x"], nlohmann::json::array({1}));
  ASSERT_EQ(frame->entries.size(), 2u);
  EXPECT_EQ(frame->entries[0].path, "a");
  EXPECT_EQ(frame->entries[0].payload, "");
  EXPECT_EQ(frame->entries[1].path, "b/c.png");
  EXPECT_EQ(frame->entries[1].payload, "xyz");
  // Compares pointers rather than contents, so this proves the payload views body: it starts 3
  // bytes before body's end, where "xyz" was appended. The check only holds while body outlives
  // frame.
  EXPECT_EQ(frame->entries[1].payload.data(), body.data() + body.size() - 3);
}

TEST(BinaryFrame, EmptyEntryListAndSurroundingWhiteSpace) {
  // Whitespace around the JSON object is accepted, and an empty entries list with no payload bytes
  // after it is a complete frame.
  auto frame = parse_binary_frame(frame_of(" {\"entries\": []}\n"));
  ASSERT_TRUE(frame) << frame.error().text();
  EXPECT_TRUE(frame->entries.empty());
}

TEST(BinaryFrame, HeaderLengthIsLittleEndian) {
  std::string header = R"({"entries":[],"pad":")";
  // Pads the string value so the header is exactly 300 bytes: 300 minus the prefix already built
  // minus the two closing characters.
  header += std::string(300 - header.size() - 2, 'p') + "\"}";
  ASSERT_EQ(header.size(), 300u);
  const std::string body = frame_of(header);
  // 300 is 0x012C, so 0x2C is written first; a big-endian reading of these four bytes would give a
  // far larger length and report truncation.
  EXPECT_EQ(body.substr(4, 4), std::string("\x2C\x01\x00\x00", 4));
  EXPECT_TRUE(parse_binary_frame(body));
}

TEST(BinaryFrame, RefusedBodies) {
  struct Case {
    const char* name;
    std::string body;
    ErrorKind kind;
    const char* detail;  // exact for invalid input, a part of it for JSON errors
  };
  const std::string entries_ab = R"({"entries":[{"path":"a","length":2},{"path":"b","length":2}]})";
  // The cases show the order of checks: tag and eight-byte prefix, then header length against what
  // remains, then JSON parsing, then manifest shape, then the sum of payload lengths. A header
  // length of all ones with two bytes left, and lengths that would wrap a 64-bit running offset,
  // must both report truncation.
  const Case cases[] = {
      {"empty", "", ErrorKind::InvalidInput, "project frame is not a TVK1 frame"},
      {"seven bytes", std::string("TVK1\0\0\0", 7), ErrorKind::InvalidInput, "project frame is not a TVK1 frame"},
      {"wrong tag", frame_of(R"({"entries":[]})").replace(3, 1, "2"), ErrorKind::InvalidInput,
       "project frame is not a TVK1 frame"},
      {"header past the end", frame_of(R"({"entries":[]})").substr(0, 12), ErrorKind::InvalidInput,
       "project frame is truncated"},
      {"header length near 4 GiB", std::string("TVK1\xFF\xFF\xFF\xFF{}", 10), ErrorKind::InvalidInput,
       "project frame is truncated"},
      {"empty header", std::string("TVK1\0\0\0\0", 8), ErrorKind::Json, "unexpected end of input"},
      {"header not JSON", frame_of("{entries}"), ErrorKind::Json, "parse error"},
      {"header with trailing text", frame_of(R"({"entries":[]} x)"), ErrorKind::Json, "parse error"},
      {"duplicate header key", frame_of(R"({"entries":[],"entries":[]})"), ErrorKind::Json, "duplicate key"},
      {"header is a list", frame_of("[]"), ErrorKind::InvalidInput, "project frame manifest lacks entries"},
      {"no entries key", frame_of(R"({"session":1})"), ErrorKind::InvalidInput, "project frame manifest lacks entries"},
      {"entries not a list", frame_of(R"({"entries":{}})"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"element lacks length", frame_of(R"({"entries":[{"path":"a"}]})"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"negative length", frame_of(R"({"entries":[{"path":"a","length":-1}]})"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"length as text", frame_of(R"({"entries":[{"path":"a","length":"3"}]})", "abc"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"fractional length", frame_of(R"({"entries":[{"path":"a","length":3.0}]})", "abc"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"length beyond 64 bits", frame_of(R"({"entries":[{"path":"a","length":18446744073709551616}]})"),
       ErrorKind::InvalidInput, "project frame manifest lacks entries"},
      {"path not text", frame_of(R"({"entries":[{"path":1,"length":0}]})"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"element not an object", frame_of(R"({"entries":[1]})"), ErrorKind::InvalidInput,
       "project frame manifest lacks entries"},
      {"bad element after a good one", frame_of(R"({"entries":[{"path":"a","length":1},{"path":"b"}]})", "x"),
       ErrorKind::InvalidInput, "project frame manifest lacks entries"},
      {"largest length wraps", frame_of(R"({"entries":[{"path":"a","length":18446744073709551615}]})", "abc"),
       ErrorKind::InvalidInput, "project frame is truncated"},
      {"second length wraps the running offset",
       frame_of(R"({"entries":[{"path":"a","length":1},{"path":"b","length":18446744073709551615}]})", "abc"),
       ErrorKind::InvalidInput, "project frame is truncated"},
      {"payload short by one", frame_of(entries_ab, "abc"), ErrorKind::InvalidInput, "project frame is truncated"},
      {"one byte left over", frame_of(entries_ab, "abcde"), ErrorKind::InvalidInput,
       "project frame has trailing bytes"},
      {"empty list then a byte", frame_of(R"({"entries":[]})", "x"), ErrorKind::InvalidInput,
       "project frame has trailing bytes"},
  };
  // Every body must be refused. JSON details are matched with find, while every other detail must
  // match exactly.
  for (const auto& c : cases) {
    auto frame = parse_binary_frame(c.body);
    ASSERT_FALSE(frame) << c.name;
    EXPECT_EQ(frame.error().kind, c.kind) << c.name << ": " << frame.error().text();
    if (c.kind == ErrorKind::Json) {
      EXPECT_NE(frame.error().detail.find(c.detail), std::string::npos) << c.name << ": " << frame.error().text();
    } else {
      EXPECT_EQ(frame.error().detail, c.detail) << c.name;
    }
  }
}

}  // namespace
}  // namespace brindlework
