/*
 * Implements the chunked input and growable output the decoders use. EntryInput reads at most 256
 * KiB per next() into one reused buffer and tracks its own offset and remaining length. take()
 * splits a chunk and parks the unused tail in pending_, which the next call to next() returns
 * before reading more. OutputBuffer writes either into its own string, grown on demand up to the
 * cap, or into a fixed caller span. base_ and capacity_ describe whichever is in use.
 */
#include "zip/entry_stream.hpp"

#include <algorithm>
#include <cstring>

namespace brindlework::zip {
namespace {

constexpr std::size_t kChunkSize = 256 * 1024;
// A lying declared size must not reserve memory on its own beyond this; real data grows past it.
constexpr std::uint64_t kMaxFirstAllocation = std::uint64_t{1} << 30;

}  // namespace

EntryInput::EntryInput(const ByteSource& source, std::uint64_t offset, std::uint64_t length)
    : source_(source), offset_(offset), remaining_(length) {}

Result<std::string_view> EntryInput::next() {
  // pending_ points into buffer_. This works because buffer_ is only refilled after pending_ has
  // been handed out and cleared.
  if (!pending_.empty()) {
    std::string_view out = pending_;
    pending_ = {};
    return out;
  }
  if (remaining_ == 0) return std::string_view{};
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, kChunkSize));
  buffer_.resize(count);
  if (auto read = source_.read_at(offset_, buffer_.data(), count); !read) return read.error();
  offset_ += count;
  remaining_ -= count;
  return std::string_view(buffer_.data(), count);
}

Result<std::string> EntryInput::take(std::size_t count) {
  std::string out;
  while (out.size() < count) {
    auto chunk = next();
    if (!chunk) return chunk.error();
    if (chunk->empty()) break;
    const std::size_t used = std::min(chunk->size(), count - out.size());
    out.append(chunk->substr(0, used));
    pending_ = chunk->substr(used);
  }
  return out;
}

OutputBuffer::OutputBuffer(std::uint64_t expected, std::uint64_t cap) : cap_(cap) {
  // For example, with expected 5 GiB and cap 8 GiB, the first allocation is 1 GiB; later growth
  // follows the data actually written.
  data_.resize(static_cast<std::size_t>(std::min({expected, cap, kMaxFirstAllocation})));
  base_ = data_.data();
  capacity_ = data_.size();
}

OutputBuffer::OutputBuffer(std::span<char> fixed)
    : base_(fixed.data()), capacity_(fixed.size()), fixed_(true), cap_(fixed.size()) {}

std::span<char> OutputBuffer::room() {
  if (full()) return {};
  if (length_ == capacity_) grow(1);
  return {base_ + length_, capacity_ - length_};
}

void OutputBuffer::grow(std::size_t at_least) {
  if (fixed_) return;  // its size is the cap: full() holds before growth is ever needed
  // Grows by at least 64 KiB and at least doubles. With size 100 and 100 bytes written, max(101,
  // 200, 65636) gives 65636, which is then clamped to the cap.
  const std::uint64_t wanted = std::max<std::uint64_t>(
      {std::uint64_t{length_} + at_least, std::uint64_t{data_.size()} * 2, std::uint64_t{length_} + 65536});
  data_.resize(static_cast<std::size_t>(std::min(wanted, cap_)));
  // resize may move the storage, so base_ is refreshed.
  base_ = data_.data();
  capacity_ = data_.size();
}

void OutputBuffer::copy_back(std::size_t distance, std::size_t count) {
  // Trims the copy at the cap, so the grow below never needs to exceed it.
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, cap_ - length_));
  if (count == 0) return;
  if (capacity_ - length_ < count) grow(count);
  char* out = base_ + length_;
  const char* from = out - distance;
  if (distance >= count) {
    std::memcpy(out, from, count);
  } else {
    // Overlapping copies go byte by byte so that bytes written in this call are re-read. With
    // distance 1 and count 4 after "a", this writes "aaaa".
    for (std::size_t i = 0; i < count; ++i) out[i] = from[i];
  }
  length_ += count;
}

std::string OutputBuffer::take() && {
  if (fixed_) return std::string(base_, length_);
  data_.resize(length_);
  return std::move(data_);
}

}  // namespace brindlework::zip
