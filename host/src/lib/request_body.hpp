#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "lib/invocation.hpp"

namespace brindlework {

// The longest request body a legal call carries: one archive entry or exported file (256 MiB, the
// entry limit of the archive sessions) in a binary frame, plus room for the frame's header or for the
// JSON arguments of the largest call (a whole project document, or the names of a full export).
inline constexpr std::size_t kMaxRequestBodySize = (std::size_t{256} + 16) << 20;

// The refusal of a body of `length` bytes when that passes `max_size`. A body whose exact length is
// stated before it is read (a raw body) is refused with it at once, before any of it is taken in.
std::optional<std::string> refuse_body_length(std::uint64_t length, std::size_t max_size = kMaxRequestBodySize);

// A request body read in pieces as they arrive. The length the page states is only a hint: memory
// is set aside for at most the longest legal body and is filled, and so touched, only as bytes come,
// so a stated length far beyond the real body costs nothing. A body longer than the bound is refused.
class RequestBody {
 public:
  // `stated` is the length the call says it carries (0 when unknown).
  explicit RequestBody(std::uint64_t stated, std::size_t max_size = kMaxRequestBodySize);

  // Room for the next bytes (never empty while the body is within its bound).
  std::span<char> room();
  // `count` bytes were written into the room. Answers the refusal text once the body has grown past
  // its bound; the body must then be dropped.
  std::optional<std::string> received(std::size_t count);
  // The body received so far.
  Bytes take();

  std::size_t size() const { return filled_; }

 private:
  Bytes buffer_;
  std::size_t filled_ = 0;
  std::size_t max_size_;
};

}  // namespace brindlework
