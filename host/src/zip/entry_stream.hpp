#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lib/command_error.hpp"
#include "zip/byte_source.hpp"

namespace brindlework::zip {

// The compressed bytes of one entry, pulled in chunks so that no entry is read whole before decoding.
class EntryInput {
 public:
  EntryInput(const ByteSource& source, std::uint64_t offset, std::uint64_t length);

  // The next bytes; empty at the end. Valid until the next call.
  Result<std::string_view> next();
  // Exactly `count` bytes from the front, or fewer when the entry ends first.
  Result<std::string> take(std::size_t count);

 private:
  const ByteSource& source_;
  std::uint64_t offset_;
  std::uint64_t remaining_;
  std::string buffer_;
  std::string_view pending_;
};

// Decoded bytes, never more than `cap`: a codec writes into room() and stops once full().
// Everything decoded stays addressable, so back-references need no window of their own.
class OutputBuffer {
 public:
  // `expected` sizes the first allocation; growth beyond it is by doubling.
  OutputBuffer(std::uint64_t expected, std::uint64_t cap);
  // Decodes into memory the caller owns, which is never grown: at most its size is produced.
  explicit OutputBuffer(std::span<char> fixed);

  std::uint64_t size() const { return length_; }
  bool full() const { return length_ >= cap_; }
  std::uint64_t cap() const { return cap_; }

  // Free space after the decoded bytes, at least one byte unless full().
  std::span<char> room();
  void commit(std::size_t count) { length_ += count; }

  void put(char byte) {
    if (length_ == capacity_) grow(1);
    base_[length_++] = byte;
  }
  // Repeats `count` bytes starting `distance` back (distance <= size(), checked by the caller),
  // overlapping as LZ77 needs, up to the cap.
  void copy_back(std::size_t distance, std::size_t count);

  // The decoded bytes; for memory of the caller's, a copy.
  std::string take() &&;

 private:
  void grow(std::size_t at_least);

  std::string data_;          // owned storage; unused over the caller's memory
  char* base_ = nullptr;      // where the bytes go: data_ or the caller's memory
  std::size_t capacity_ = 0;  // writable bytes at base_
  bool fixed_ = false;
  std::size_t length_ = 0;
  std::uint64_t cap_;
};

}  // namespace brindlework::zip
