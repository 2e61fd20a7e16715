#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace brindlework {

// Raw bytes crossing the bridge (request bodies, raw replies) are held in a std::string.
using Bytes = std::string;

// Memory that a transport lends for a raw reply, so that a command writes its bytes where they are sent
// from (our web-process extension's shared buffers) instead of into a string that is copied there.
// Dropping a buffer that was never sent hands it back to the transport.
class LentReplyBuffer {
 public:
  virtual ~LentReplyBuffer() = default;
  virtual std::span<char> data() = 0;
};

// A buffer of `size` bytes, or nullptr when none can be lent (the command then replies in a string).
using ReplyBufferLender = std::function<std::shared_ptr<LentReplyBuffer>(std::size_t size)>;

// One call from the page: a command name and either a JSON object of camelCase arguments or a raw body.
struct Invocation {
  std::string name;
  std::variant<nlohmann::json, Bytes> payload;
  // Set by a transport that can send raw replies from memory of its own; empty otherwise.
  ReplyBufferLender lend_reply_buffer;
};

// What goes back to the page. A rejection's body is always one JSON string (the error text).
struct Reply {
  enum class Outcome { Resolved, Rejected };
  enum class Encoding { Json, Raw };

  Outcome outcome = Outcome::Resolved;
  Encoding encoding = Encoding::Json;
  std::string body = "null";
  // A raw reply written into the transport's lent buffer: its first `lent_size` bytes; `body` is empty.
  std::shared_ptr<LentReplyBuffer> lent;
  std::size_t lent_size = 0;

  static Reply json(std::string body) { return {Outcome::Resolved, Encoding::Json, std::move(body), nullptr, 0}; }
  static Reply raw(Bytes body) { return {Outcome::Resolved, Encoding::Raw, std::move(body), nullptr, 0}; }
  static Reply raw(std::shared_ptr<LentReplyBuffer> lent, std::size_t size) {
    return {Outcome::Resolved, Encoding::Raw, {}, std::move(lent), size};
  }
  static Reply rejected(const std::string& text);
};

// Answers one call exactly once. May be called from a worker thread: the platform hands it back
// to the main thread before the page sees it.
using Responder = std::function<void(Reply)>;

// Compact JSON; text that is not valid UTF-8 is replaced rather than failing the reply.
std::string encode_json(const nlohmann::json& value);

}  // namespace brindlework
