#include "zip/inflater.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "test_support.hpp"
#include "zip/byte_source.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework::zip {
namespace {

namespace fs = std::filesystem;

Result<std::string> inflate(DeflateVariant variant, const std::string& compressed, std::uint64_t cap = 1 << 26) {
  auto source = memory_source(compressed);
  EntryInput input(*source, 0, compressed.size());
  OutputBuffer output(0, cap);
  if (auto done = inflate_stream(variant, input, output, "entry"); !done) return done.error();
  return std::move(output).take();
}

// Writes a Deflate bit stream: fields least-significant bit first, Huffman codes most-significant first.
class BitWriter {
 public:
  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) put((value >> i) & 1u);
  }
  void code(std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) put((value >> i) & 1u);
  }
  // A symbol of the fixed literal/length code.
  void fixed_literal(unsigned symbol) {
    if (symbol < 144)
      code(0x30 + symbol, 8);
    else if (symbol < 256)
      code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
      code(symbol - 256, 7);
    else
      code(0xC0 + symbol - 280, 8);
  }
  void stored_block(std::string_view data, bool last) {
    bits(last, 1);
    bits(0, 2);
    while (used_ != 0) put(0);
    bits(static_cast<std::uint32_t>(data.size()), 16);
    bits(static_cast<std::uint32_t>(~data.size()) & 0xFFFF, 16);
    out_ += data;
  }
  std::string finish() {
    while (used_ != 0) put(0);
    return out_;
  }

 private:
  void put(unsigned bit) {
    current_ |= bit << used_;
    if (++used_ == 8) {
      out_.push_back(static_cast<char>(current_));
      current_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  unsigned current_ = 0;
  unsigned used_ = 0;
};

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// 60,000 bytes of noise in a stored block, then one fixed block with the two things only Deflate64
// has: length code 285 with 16 extra bits, and distance codes 30 and 31 (over 32 KiB back).
struct Deflate64Sample {
  std::string stream;
  std::string expected;
};

Deflate64Sample deflate64_sample() {
  const std::string prefix = noise(60000, 3);
  BitWriter w;
  w.stored_block(prefix, false);
  w.bits(1, 1);  // last block
  w.bits(1, 2);  // fixed codes
  std::string expected = prefix;
  const auto match = [&](std::uint32_t length_extra, unsigned distance_code, std::uint32_t distance_extra,
                         std::uint32_t distance_base) {
    w.fixed_literal(285);
    w.bits(length_extra, 16);
    w.code(distance_code, 5);
    w.bits(distance_extra, 14);
    const std::size_t length = 3 + length_extra;
    const std::size_t distance = distance_base + distance_extra;
    for (std::size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
  };
  match(1000, 30, 1000, 32769);   // 1,003 bytes from 33,769 back
  match(60000, 31, 2000, 49153);  // 60,003 bytes from 51,153 back, overlapping its own output
  w.fixed_literal('!');
  expected.push_back('!');
  w.fixed_literal(256);
  return {w.finish(), expected};
}

TEST(Inflater, Deflate64LongLengthsAndFarDistances) {
  const Deflate64Sample sample = deflate64_sample();
  auto out = inflate(DeflateVariant::Deflate64, sample.stream);
  ASSERT_TRUE(out) << out.error().text();
  EXPECT_EQ(out->size(), sample.expected.size());
  EXPECT_TRUE(*out == sample.expected);
  // Read as plain Deflate, code 285 takes no extra bits and the rest of the block is misread.
  auto plain = inflate(DeflateVariant::Deflate, sample.stream);
  EXPECT_TRUE(!plain || *plain != sample.expected);
}

TEST(Inflater, LengthCode285DiffersBetweenTheVariants) {
  // "ab" then code 285 at distance 2: Deflate copies 258 bytes, Deflate64 3 + the 16 extra bits.
  const auto stream = [](bool deflate64) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed_literal('a');
    w.fixed_literal('b');
    w.fixed_literal(285);
    if (deflate64) w.bits(297, 16);
    w.code(1, 5);  // distance 2
    w.fixed_literal(256);
    return w.finish();
  };
  std::string expected = "ab";
  while (expected.size() < 2 + 258) expected += expected[expected.size() - 2];
  auto plain = inflate(DeflateVariant::Deflate, stream(false));
  ASSERT_TRUE(plain) << plain.error().text();
  EXPECT_EQ(*plain, expected);
  expected.resize(2);
  while (expected.size() < 2 + 300) expected += expected[expected.size() - 2];
  auto wide = inflate(DeflateVariant::Deflate64, stream(true));
  ASSERT_TRUE(wide) << wide.error().text();
  EXPECT_EQ(*wide, expected);
}

// In its plain mode the decoder must agree with zlib on everything zlib writes.
TEST(Inflater, AgreesWithZlibOnPlainDeflate) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "speech bubble " + std::to_string(i % 97) + (i % 5 ? " " : "\n");
  const std::string inputs[] = {
      "", "x", text, noise(100000, 9), text + noise(50000, 4) + text, std::string(300000, 'z')};
  for (int level : {0, 1, 6, 9}) {
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
      for (const std::string& input : inputs) {
        z_stream s{};
        ASSERT_EQ(deflateInit2(&s, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
        std::string compressed(deflateBound(&s, input.size()), '\0');
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        s.avail_in = static_cast<uInt>(input.size());
        s.next_out = reinterpret_cast<Bytef*>(compressed.data());
        s.avail_out = static_cast<uInt>(compressed.size());
        ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
        compressed.resize(s.total_out);
        deflateEnd(&s);
        auto out = inflate(DeflateVariant::Deflate, compressed);
        ASSERT_TRUE(out) << out.error().text() << " level " << level << " strategy " << strategy;
        EXPECT_TRUE(*out == input) << "level " << level << " strategy " << strategy << " size " << input.size();
      }
    }
  }
}

TEST(Inflater, BrokenStreamsFailCleanly) {
  const Deflate64Sample sample = deflate64_sample();
  const struct {
    const char* label;
    std::string stream;
    const char* error;
  } cases[] = {
      {"empty", "", "I/O error: invalid compressed data (unexpected end of data): entry"},
      {"cut in half", sample.stream.substr(0, sample.stream.size() / 2),
       "I/O error: invalid compressed data (unexpected end of data): entry"},
      {"cut before the end code", sample.stream.substr(0, sample.stream.size() - 1),
       "I/O error: invalid compressed data (unexpected end of data): entry"},
      {"block type 3", std::string(1, '\x07'), "I/O error: invalid compressed data (invalid block type): entry"},
      {"stored length without its complement", std::string("\x01\x05\x00\x05\x00hello", 10),
       "I/O error: invalid compressed data (stored block length does not match its complement): entry"},
  };
  for (const auto& c : cases) {
    auto out = inflate(DeflateVariant::Deflate64, c.stream);
    ASSERT_FALSE(out) << c.label;
    EXPECT_EQ(out.error().text(), c.error) << c.label;
  }
  // A back-reference before the first byte.
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixed_literal('a');
  w.fixed_literal(257);
  w.code(3, 5);  // distance 4, with one byte decoded
  w.fixed_literal(256);
  auto far = inflate(DeflateVariant::Deflate64, w.finish());
  ASSERT_FALSE(far);
  EXPECT_EQ(far.error().text(), "I/O error: invalid compressed data (distance too far back): entry");
}

TEST(Inflater, StopsAtTheCap) {
  const Deflate64Sample sample = deflate64_sample();
  auto out = inflate(DeflateVariant::Deflate64, sample.stream, 60001);
  ASSERT_TRUE(out) << out.error().text();
  EXPECT_EQ(out->size(), 60001u);
  EXPECT_EQ(*out, sample.expected.substr(0, 60001));
}

// The 7-Zip archive of the reader tests must exercise what plain Deflate cannot decode, or it proves little.
TEST(Inflater, SevenZipDeflate64UsesTheWideCodes) {
  const char* tool = test_support::have_tool("7zz") ? "7zz" : test_support::have_tool("7z") ? "7z" : nullptr;
  if (tool == nullptr) GTEST_SKIP() << "7zz or 7z is not installed";
  const test_support::ScratchDir scratch("zip-inflater");
  const fs::path& dir = scratch.path();
  std::string content = noise(50000, 5) + std::string(100000, 'A');
  content += content.substr(0, 50000);  // 150,000 bytes back: only a 64 KiB window can't reach, so 7-Zip re-emits
  content += noise(20000, 6);
  content += content.substr(content.size() - 60000, 40000);  // 60,000 back: needs distance codes 30/31
  test_support::write_file(dir / "c.bin", content);
  ASSERT_EQ(
      std::system(("cd '" + dir.string() + "' && " + tool + " a -tzip -mm=Deflate64 -mx=9 c.zip c.bin >/dev/null 2>&1")
                      .c_str()),
      0);
  auto reader = ZipReader::open(dir / "c.zip", {.max_entries = 10});
  ASSERT_TRUE(reader) << reader.error().text();
  const EntryInfo& entry = reader->entries()[0];
  ASSERT_EQ(entry.method, kMethodDeflate64);
  auto data = reader->read(entry, 1 << 20);
  ASSERT_TRUE(data) << data.error().text();
  EXPECT_TRUE(*data == content);

  // The same bytes read as plain Deflate go wrong, so the wide codes were really used.
  const std::string file = test_support::read_file(dir / "c.zip");
  const std::size_t start = 30 + 5;  // local header and the name "c.bin"
  const std::uint16_t extra = static_cast<unsigned char>(file[28]) | static_cast<unsigned char>(file[29]) << 8;
  auto plain = inflate(DeflateVariant::Deflate, file.substr(start + extra, entry.compressed_size));
  EXPECT_TRUE(!plain || *plain != content);
}

}  // namespace
}  // namespace brindlework::zip
