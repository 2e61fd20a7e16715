#include "lib/request_body.hpp"

#include <algorithm>

namespace brindlework {

namespace {

// How much more room is made at a time, ahead of the bytes that arrive.
constexpr std::size_t kGrowthStep = std::size_t{4} << 20;

}  // namespace

RequestBody::RequestBody(std::uint64_t stated, std::size_t max_size) : max_size_(max_size) {
  // Reserved address space is not memory until it is written; one byte past the bound shows an
  // overlong body without another allocation.
  if (stated > 0) buffer_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stated, max_size_)) + 1);
}

std::span<char> RequestBody::room() {
  if (buffer_.size() == filled_) {
    // Past the reservation (a missing or short stated length) the string's own growth doubles it.
    buffer_.resize(std::min(filled_ + kGrowthStep, max_size_ + 1));
  }
  return {buffer_.data() + filled_, buffer_.size() - filled_};
}

std::optional<std::string> refuse_body_length(std::uint64_t length, std::size_t max_size) {
  if (length <= max_size) return std::nullopt;
  return "the request body is larger than " + std::to_string(max_size) + " bytes";
}

std::optional<std::string> RequestBody::received(std::size_t count) {
  filled_ += count;
  auto refused = refuse_body_length(filled_, max_size_);
  if (refused) {
    buffer_ = Bytes();
    filled_ = 0;
  }
  return refused;
}

Bytes RequestBody::take() {
  buffer_.resize(filled_);
  filled_ = 0;
  return std::move(buffer_);
}

}  // namespace brindlework
