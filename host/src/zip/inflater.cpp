/*
 * Decodes raw Deflate and Deflate64 streams from an EntryInput into an OutputBuffer. BitReader
 * turns input chunks into a least-significant-bit-first stream that pads with zero bits past the
 * end and flags the overrun. HuffmanCode builds one lookup table per code and decodes by peeking
 * its longest code length. Inflater walks the block headers, builds fixed or dynamic codes, and
 * expands literals and back-references. Back-references copy from the output buffer itself, and
 * decoding stops early once the output reaches its cap.
 */
#include "zip/inflater.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>
#include "lib/utf8.hpp"

namespace brindlework::zip {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kLiteralLengthCodes = 288;
constexpr unsigned kDistanceCodes = 32;
constexpr unsigned kEndOfBlock = 256;

// Base lengths and extra-bit counts for length symbols 257 to 285, indexed by symbol minus 257.
// The length is the base plus that many extra bits read from the input.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance bases and extra bits per distance symbol. The last two entries are reached only in
// Deflate64, whose window is 64 KiB.
constexpr std::array<std::uint32_t, 32> kDistanceBase = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// Order in which the code-length code lengths are sent.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits arrive least-significant first. Past the end of the input the reader supplies zero bits and
// remembers it, so a decoder loop checks overrun() instead of every read.
class BitReader {
 public:
  explicit BitReader(EntryInput& input) : input_(input) {}

  std::uint32_t peek(unsigned count) {
    // Bytes are appended above the bits already held. Callers peek at most 16 bits, so the 64-bit
    // buffer never overflows.
    while (count_ < count) {
      buffer_ |= std::uint64_t{next_byte()} << count_;
      count_ += 8;
    }
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
  }
  void drop(unsigned count) {
    buffer_ >>= count;
    count_ -= count;
    // Overrun means padding bits were consumed, not merely peeked. With 3 real bits and 8 padding
    // bits held, drop(5) leaves count_ at 6, below padding_ at 8, and sets the flag; drop(3)
    // leaves 8 and does not.
    if (count_ < padding_) overrun_ = true;
  }
  std::uint32_t bits(unsigned count) {
    if (count == 0) return 0;
    const std::uint32_t value = peek(count);
    drop(count);
    return value;
  }
  // Bits are added a whole byte at a time, so count_ % 8 is exactly the unread rest of the current
  // byte.
  void align_to_byte() { drop(count_ % 8); }

  bool overrun() const { return overrun_; }
  const Status& read_status() const { return read_status_; }

 private:
  std::uint8_t next_byte() {
    if (position_ == chunk_.size() && !ended_) {
      auto chunk = input_.next();
      // A read error is stored and treated as end of input. Decoding then ends through the overrun
      // path, and fail() reports the stored error first.
      if (!chunk) {
        read_status_ = chunk.error();
        ended_ = true;
      } else if (chunk->empty()) {
        ended_ = true;
      } else {
        chunk_ = *chunk;
        position_ = 0;
      }
    }
    if (position_ < chunk_.size()) return static_cast<std::uint8_t>(chunk_[position_++]);
    padding_ += 8;
    return 0;
  }

  EntryInput& input_;
  std::string_view chunk_;
  std::size_t position_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  unsigned padding_ = 0;  // zero bits supplied past the end, at the top of the buffer
  bool ended_ = false;
  bool overrun_ = false;
  Status read_status_ = success();
};

// A canonical Huffman code as one lookup table indexed by the next `bits_` input bits. Entries hold
// symbol << 4 | code length; length 0 marks a bit pattern no code uses (incomplete codes are allowed,
// meeting such a pattern is a data error).
class HuffmanCode {
 public:
  // False when the lengths over-subscribe the code space.
  bool build(const std::uint8_t* lengths, unsigned symbols) {
    std::array<unsigned, kMaxCodeBits + 1> count{};
    // Unused symbols have length 0; their count is cleared so they take no code space.
    for (unsigned s = 0; s < symbols; ++s) ++count[lengths[s]];
    count[0] = 0;
    int left = 1;
    bits_ = 0;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
      // left counts the codes still free at this length. Lengths {1, 1, 1} give 2 - 3 = -1 and are
      // rejected.
      left = left * 2 - static_cast<int>(count[len]);
      if (left < 0) return false;
      if (count[len] != 0) bits_ = len;
    }
    std::array<unsigned, kMaxCodeBits + 2> next{};
    // Canonical codes: the first code of each length follows the last code of the next shorter
    // length, shifted left one bit.
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) next[len + 1] = (next[len] + count[len]) << 1;
    table_.assign(std::size_t{1} << bits_, 0);
    for (unsigned s = 0; s < symbols; ++s) {
      const unsigned len = lengths[s];
      if (len == 0) continue;
      const unsigned code = next[len]++;
      unsigned reversed = 0;
      // Codes are stored bit-reversed because the reader delivers the first code bit as the lowest
      // bit.
      for (unsigned i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
      // Each code fills every slot whose low len bits match it. With bits_ 3, a 1-bit code at slot
      // 1 also fills slots 3, 5 and 7.
      for (std::size_t i = reversed; i < table_.size(); i += std::size_t{1} << len) {
        table_[i] = static_cast<std::uint16_t>(s << 4 | len);
      }
    }
    return true;
  }

  // -1 for a pattern that no code uses.
  int decode(BitReader& reader) const {
    // Peeking past the end does no harm here: padding zeros may match a code, but only dropping
    // padding bits marks the overrun.
    const std::uint16_t entry = table_[reader.peek(bits_)];
    const unsigned len = entry & 15u;
    if (len == 0) return -1;
    reader.drop(len);
    return entry >> 4;
  }

 private:
  // Starts as one zero entry, so a code that is never built, or has no lengths, decodes every
  // pattern as -1.
  std::vector<std::uint16_t> table_{0};
  unsigned bits_ = 0;
};

class Inflater {
 public:
  Inflater(DeflateVariant variant, EntryInput& input, OutputBuffer& output, const std::string& name)
      : deflate64_(variant == DeflateVariant::Deflate64), reader_(input), output_(output), name_(name) {}

  Status run() {
    bool last = false;
    // Each block starts with a final-block bit and a two-bit type. Decoding also stops once the
    // output is full, even mid-stream.
    while (!last && !output_.full()) {
      last = reader_.bits(1) == 1;
      const std::uint32_t type = reader_.bits(2);
      Status block = success();
      if (type == 0) {
        block = stored_block();
      } else if (type == 1) {
        block = fixed_block();
      } else if (type == 2) {
        block = dynamic_block();
      } else {
        block = fail("invalid block type");
      }
      if (!block) return block;
    }
    return check_input();
  }

 private:
  Status fail(const char* reason) const {
    // A read failure takes precedence over any other reason. After an overrun, the zero padding
    // could trigger any error, so end of data is reported instead.
    if (!reader_.read_status()) return reader_.read_status();
    if (reader_.overrun()) reason = "unexpected end of data";
    return CommandError::io(std::string("invalid compressed data (") + reason + "): " + clip_for_message(name_));
  }
  Status check_input() const {
    if (!reader_.read_status()) return reader_.read_status();
    if (reader_.overrun()) return fail("unexpected end of data");
    return success();
  }

  Status stored_block() {
    reader_.align_to_byte();
    const std::uint32_t length = reader_.bits(16);
    const std::uint32_t complement = reader_.bits(16);
    // The stored length must match its one's complement. The stored bytes then follow from a byte
    // boundary.
    if ((length ^ 0xFFFFu) != complement) return fail("stored block length does not match its complement");
    for (std::uint32_t i = 0; i < length && !output_.full(); ++i) {
      const auto byte = static_cast<char>(reader_.bits(8));
      if (reader_.overrun()) return fail("unexpected end of data");
      output_.put(byte);
    }
    return check_input();
  }

  Status fixed_block() {
    // The fixed codes are built once per Inflater and reused by every later fixed block.
    if (!fixed_ready_) {
      std::array<std::uint8_t, kLiteralLengthCodes> lengths{};
      // Symbols 0 to 143 get 8 bits, 144 to 255 get 9, 256 to 279 get 7, and 280 to 287 get 8.
      for (unsigned s = 0; s < kLiteralLengthCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
      fixed_literals_.build(lengths.data(), kLiteralLengthCodes);
      std::array<std::uint8_t, kDistanceCodes> distances{};
      distances.fill(5);
      // All 32 distance codes are built at 5 bits; codes() rejects 30 and 31 outside Deflate64.
      fixed_distances_.build(distances.data(), kDistanceCodes);
      fixed_ready_ = true;
    }
    return codes(fixed_literals_, fixed_distances_);
  }

  Status dynamic_block() {
    const unsigned literal_count = reader_.bits(5) + 257;
    const unsigned distance_count = reader_.bits(5) + 1;
    const unsigned length_code_count = reader_.bits(4) + 4;
    // Literal/length symbols 286 and 287 never occur; plain Deflate has only 30 distance codes.
    if (literal_count > 286 || (!deflate64_ && distance_count > 30)) return fail("too many length or distance codes");

    std::array<std::uint8_t, 19> length_lengths{};
    // Code-length code lengths arrive in kCodeLengthOrder, and any not sent stay 0.
    for (unsigned i = 0; i < length_code_count; ++i)
      length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(reader_.bits(3));
    HuffmanCode length_code;
    if (!length_code.build(length_lengths.data(), 19)) return fail("invalid code length code");

    // Literal and distance lengths share one array, so a repeat may run from the last literal
    // lengths into the first distance lengths.
    std::array<std::uint8_t, kLiteralLengthCodes + kDistanceCodes> lengths{};
    const unsigned total = literal_count + distance_count;
    unsigned filled = 0;
    while (filled < total) {
      if (reader_.overrun()) return fail("unexpected end of data");
      const int symbol = length_code.decode(reader_);
      if (symbol < 0) return fail("invalid code lengths");
      if (symbol < 16) {
        lengths[filled++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t value = 0;
      unsigned repeat = 0;
      // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes
      // 11 to 138 zeros; 18 with extra bits 127 writes 138 zeros.
      if (symbol == 16) {
        if (filled == 0) return fail("repeated code length without a previous one");
        value = lengths[filled - 1];
        repeat = 3 + reader_.bits(2);
      } else if (symbol == 17) {
        repeat = 3 + reader_.bits(3);
      } else {
        repeat = 11 + reader_.bits(7);
      }
      // Checked before writing, so a repeat cannot run past literal_count + distance_count.
      if (repeat > total - filled) return fail("code lengths overflow the table");
      for (unsigned i = 0; i < repeat; ++i) lengths[filled++] = value;
    }
    // Without a code for symbol 256, the block could never end.
    if (lengths[kEndOfBlock] == 0) return fail("no end-of-block code");

    HuffmanCode literals;
    HuffmanCode distances;
    if (!literals.build(lengths.data(), literal_count)) return fail("invalid literal/length code");
    if (!distances.build(lengths.data() + literal_count, distance_count)) return fail("invalid distance code");
    return codes(literals, distances);
  }

  Status codes(const HuffmanCode& literals, const HuffmanCode& distances) {
    const std::uint64_t window = deflate64_ ? 65536 : 32768;
    for (;;) {
      if (reader_.overrun()) return fail("unexpected end of data");
      if (output_.full()) return success();
      const int symbol = literals.decode(reader_);
      if (symbol < 0) return fail("invalid literal/length code");
      if (symbol < 256) {
        output_.put(static_cast<char>(symbol));
        continue;
      }
      if (symbol == static_cast<int>(kEndOfBlock)) return check_input();
      // Symbols 286 and 287 give indexes 29 and 30 and are rejected below.
      const unsigned index = static_cast<unsigned>(symbol) - 257;
      if (index >= kLengthBase.size()) return fail("invalid length code");
      std::uint32_t length = 0;
      // In Deflate64, the last length symbol reads 16 extra bits added to 3 instead of using the
      // fixed 258; extra bits 1000 give 1003.
      if (index == 28 && deflate64_) {
        length = 3 + reader_.bits(16);
      } else {
        length = kLengthBase[index] + reader_.bits(kLengthExtra[index]);
      }
      const int distance_symbol = distances.decode(reader_);
      if (distance_symbol < 0) return fail("invalid distance code");
      if (distance_symbol >= (deflate64_ ? 32 : 30)) return fail("invalid distance code");
      const std::uint64_t distance = kDistanceBase[distance_symbol] + reader_.bits(kDistanceExtra[distance_symbol]);
      if (reader_.overrun()) return fail("unexpected end of data");
      // With no preset dictionary, a distance may not reach before the first decoded byte, nor
      // beyond the 32 KiB or 64 KiB window.
      if (distance > output_.size() || distance > window) return fail("distance too far back");
      // copy_back trims the length at the output cap.
      output_.copy_back(static_cast<std::size_t>(distance), length);
    }
  }

  bool deflate64_;
  BitReader reader_;
  OutputBuffer& output_;
  const std::string& name_;
  bool fixed_ready_ = false;
  HuffmanCode fixed_literals_;
  HuffmanCode fixed_distances_;
};

}  // namespace

Status inflate_stream(DeflateVariant variant, EntryInput& input, OutputBuffer& output, const std::string& entry_name) {
  return Inflater(variant, input, output, entry_name).run();
}

}  // namespace brindlework::zip
