/*
 * Turns a call's request body into JSON arguments and reads typed values from them for handlers.
 * parse_call_arguments runs before any CommandCall exists. Each typed reader goes through lookup,
 * which refuses a bytes payload or a missing key, and then checks the value's type. The first
 * failure is stored in rejection_ as a complete message. Later reads stop in lookup, so that first
 * message is the one the call is rejected with.
 */
#include "lib/command_call.hpp"

#include <string>

#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

std::string encode_json(const nlohmann::json& value) {
  // Compact output with non-ASCII left unescaped; invalid UTF-8 inside strings is replaced instead
  // of throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply Reply::rejected(const std::string& text) {
  // The rejection text travels as a JSON string value.
  return {Outcome::Rejected, Encoding::Json, encode_json(nlohmann::json(text)), nullptr, 0};
}

Reply reply_error(const CommandError& error) { return Reply::rejected(error.text()); }

std::optional<std::string> parse_call_arguments(std::string_view name, std::string_view body,
                                                nlohmann::json& arguments) {
  // A command called with no body sees an empty object, so its optional_text reads come back
  // empty.
  if (body.empty()) {
    arguments = nlohmann::json::object();
    return std::nullopt;
  }
  // One level more than a document: the argument object around it.
  auto parsed = parse_json_within_depth(body, kMaxJsonDepth + 1);
  if (parsed) {
    arguments = std::move(*parsed);
    return std::nullopt;
  }
  // Only the nesting-depth error keeps its own text, matched by its detail; every other parse
  // failure gets one fixed reason.
  const std::string reason =
      parsed.error().detail == nesting_too_deep().detail ? parsed.error().detail : "the arguments are not JSON";
  return "invalid args for command `" + clip_for_message(name) + "`: " + reason;
}

const nlohmann::json* CommandCall::lookup(std::string_view key) {
  if (failed()) return nullptr;
  const std::string command = invocation_.name;
  auto invalid_args = [&](const std::string& reason) {
    rejection_ = "invalid args `" + std::string(key) + "` for command `" + command + "`: " + reason;
  };
  // A raw body has no keys, so any keyed read on it fails.
  if (std::holds_alternative<Bytes>(invocation_.payload)) {
    invalid_args("command " + command + " expected a value for key " + std::string(key) +
                 " but the IPC call used a bytes payload");
    return nullptr;
  }
  const auto& arguments = std::get<nlohmann::json>(invocation_.payload);
  // Arguments that are not an object, such as an array, count as missing the key.
  if (arguments.is_object()) {
    auto found = arguments.find(key);
    if (found != arguments.end()) return &*found;
  }
  invalid_args("command " + command + " missing required key " + std::string(key));
  return nullptr;
}

void CommandCall::reject_type(std::string_view key, const nlohmann::json& value, const char* expected) {
  rejection_ = "invalid args `" + std::string(key) + "` for command `" + invocation_.name +
               "`: invalid type: " + describe_json_value(value) + ", expected " + expected;
}

void CommandCall::reject_value(std::string_view key, const std::string& reason) {
  rejection_ = "invalid args `" + std::string(key) + "` for command `" + invocation_.name + "`: " + reason;
}

std::optional<std::string> CommandCall::text(std::string_view key) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    reject_type(key, *value, "a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<std::uint64_t> CommandCall::integer(std::string_view key) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  // Negatives, fractions (1.5, 1e3), text and booleans are refused; nlohmann would convert them silently.
  const bool whole_non_negative =
      value->is_number_unsigned() || (value->is_number_integer() && value->get<std::int64_t>() >= 0);
  if (!whole_non_negative) {
    reject_type(key, *value, "u64");
    return std::nullopt;
  }
  // Unsigned values up to 2^64-1 are read directly; non-negative signed ones are converted.
  return value->is_number_unsigned() ? value->get<std::uint64_t>()
                                     : static_cast<std::uint64_t>(value->get<std::int64_t>());
}

std::optional<bool> CommandCall::boolean(std::string_view key) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) {
    reject_type(key, *value, "a boolean");
    return std::nullopt;
  }
  return value->get<bool>();
}

std::optional<nlohmann::json> CommandCall::any(std::string_view key) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::vector<std::string>> CommandCall::text_list(std::string_view key) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  if (!value->is_array()) {
    reject_type(key, *value, "a sequence");
    return std::nullopt;
  }
  std::vector<std::string> items;
  items.reserve(value->size());
  // One non-string item rejects the whole list, and the message names that item's type.
  for (const auto& item : *value) {
    if (!item.is_string()) {
      reject_type(key, item, "a string");
      return std::nullopt;
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

std::optional<std::optional<std::string>> CommandCall::optional_text(std::string_view key) {
  if (failed()) return std::nullopt;
  if (std::holds_alternative<Bytes>(invocation_.payload)) {
    // Called only for the rejection it records.
    lookup(key);  // records the bytes-payload rejection
    return std::nullopt;
  }
  const auto& arguments = std::get<nlohmann::json>(invocation_.payload);
  // Unlike lookup, arguments that are not an object count as the key being absent rather than as a
  // failure.
  if (!arguments.is_object()) return std::optional<std::string>();
  auto found = arguments.find(key);
  // null is treated like a missing key.
  if (found == arguments.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) {
    reject_type(key, *found, "a string");
    return std::nullopt;
  }
  return std::optional<std::string>(found->get<std::string>());
}

const Bytes* CommandCall::raw_body() const { return std::get_if<Bytes>(&invocation_.payload); }

}  // namespace brindlework
