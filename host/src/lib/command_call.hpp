#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_state.hpp"
#include "lib/command_error.hpp"
#include "lib/invocation.hpp"

namespace brindlework {

// Reads one call's page arguments by camelCase key and type. The first failure is remembered and every
// later read returns nothing, so a handler reads all its arguments and then checks `failed()` once.
class CommandCall {
 public:
  CommandCall(const Invocation& invocation, AppState& state) : invocation_(invocation), state_(state) {}

  // Injected state.
  const AppHandle& app() const { return *state_.app; }
  PendingOpenPaths& pending() { return state_.pending; }
  ProjectWriteSessions& sessions() { return state_.sessions; }
  ProjectPictures& pictures() { return state_.pictures; }
  PreviewRequests& preview_requests() { return state_.preview_requests; }

  std::optional<std::string> text(std::string_view key);
  // A non-negative JSON integer that fits in 64 bits: -1, 1.5, "1" and true are refused.
  std::optional<std::uint64_t> integer(std::string_view key);
  std::optional<bool> boolean(std::string_view key);
  // Any JSON value, taken as it is (records are converted by their command).
  std::optional<nlohmann::json> any(std::string_view key);
  std::optional<std::vector<std::string>> text_list(std::string_view key);
  // A record converted by `convert` (JSON value -> Result<T>); a refused value rejects the call with
  // the error's detail as the reason.
  template <typename T, typename Convert>
  std::optional<T> record(std::string_view key, Convert&& convert);
  // Missing or null: present but empty. Present: must be text.
  std::optional<std::optional<std::string>> optional_text(std::string_view key);
  // The raw request body, or nullptr when the call carried JSON arguments.
  const Bytes* raw_body() const;
  // Where a raw reply may be written in place; empty when the transport lends nothing.
  const ReplyBufferLender& reply_buffer_lender() const { return invocation_.lend_reply_buffer; }

  bool failed() const { return rejection_.has_value(); }
  Reply rejection() const { return Reply::rejected(*rejection_); }
  const std::string& rejection_text() const { return *rejection_; }

 private:
  const nlohmann::json* lookup(std::string_view key);
  void reject_type(std::string_view key, const nlohmann::json& value, const char* expected);
  void reject_value(std::string_view key, const std::string& reason);

  const Invocation& invocation_;
  AppState& state_;
  std::optional<std::string> rejection_;
};

template <typename T, typename Convert>
std::optional<T> CommandCall::record(std::string_view key, Convert&& convert) {
  const nlohmann::json* value = lookup(key);
  if (!value) return std::nullopt;
  Result<T> converted = convert(*value);
  if (!converted) {
    reject_value(key, converted.error().detail);
    return std::nullopt;
  }
  return std::move(converted).value();
}

// The JSON arguments of a call named `name` from its request body (an empty body is an empty object)
// into `arguments`; or the bridge's rejection text. Arguments nest at most as deep as a project
// document inside its argument object, so no later copy of a value can exhaust a worker's stack.
std::optional<std::string> parse_call_arguments(std::string_view name, std::string_view body,
                                                nlohmann::json& arguments);

// Reply encoders for command results.
Reply reply_error(const CommandError& error);
inline Reply reply_null(const Status& status) { return status ? Reply::json("null") : reply_error(status.error()); }
template <typename T>
Reply reply_json(const Result<T>& result) {
  if (!result) return reply_error(result.error());
  return Reply::json(encode_json(nlohmann::json(result.value())));
}
inline Reply reply_raw(Result<Bytes> result) {
  if (!result) return reply_error(result.error());
  return Reply::raw(std::move(result).value());
}

}  // namespace brindlework
