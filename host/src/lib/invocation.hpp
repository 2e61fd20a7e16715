#pragma once

#include <functional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace brindlework {

// Raw bytes crossing the bridge (request bodies, raw replies) are held in a std::string.
using Bytes = std::string;

// One call from the page: a command name and either a JSON object of camelCase arguments or a raw body.
struct Invocation {
  std::string name;
  std::variant<nlohmann::json, Bytes> payload;
};

// What goes back to the page. A rejection's body is always one JSON string (the error text).
struct Reply {
  enum class Outcome { Resolved, Rejected };
  enum class Encoding { Json, Raw };

  Outcome outcome = Outcome::Resolved;
  Encoding encoding = Encoding::Json;
  std::string body = "null";

  static Reply json(std::string body) { return {Outcome::Resolved, Encoding::Json, std::move(body)}; }
  static Reply raw(Bytes body) { return {Outcome::Resolved, Encoding::Raw, std::move(body)}; }
  static Reply rejected(const std::string& text);
};

// Answers one call exactly once. May be called from a worker thread: the platform hands it back
// to the main thread before the page sees it.
using Responder = std::function<void(Reply)>;

// Compact JSON; text that is not valid UTF-8 is replaced rather than failing the reply.
std::string encode_json(const nlohmann::json& value);

}  // namespace brindlework
