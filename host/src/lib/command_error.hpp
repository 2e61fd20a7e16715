#pragma once

#include <string>
#include <utility>
#include <variant>

namespace brindlework {

// The one error value of every host command. The page matches some texts by substring, so the
// prefixes below are part of the interface.
enum class ErrorKind { InvalidInput, InvalidArchive, UnsupportedFormat, Io, Json, Zip, Font };

struct CommandError {
  ErrorKind kind;
  std::string detail;

  std::string text() const;

  static CommandError invalid_input(std::string detail) { return {ErrorKind::InvalidInput, std::move(detail)}; }
  static CommandError invalid_archive(std::string detail) { return {ErrorKind::InvalidArchive, std::move(detail)}; }
  static CommandError unsupported_format(std::string detail) {
    return {ErrorKind::UnsupportedFormat, std::move(detail)};
  }
  static CommandError io(std::string detail) { return {ErrorKind::Io, std::move(detail)}; }
  static CommandError json(std::string detail) { return {ErrorKind::Json, std::move(detail)}; }
  static CommandError zip(std::string detail) { return {ErrorKind::Zip, std::move(detail)}; }
  static CommandError font(std::string detail) { return {ErrorKind::Font, std::move(detail)}; }
};

// A command's outcome: a value or a CommandError. (std::expected is C++23; this is the small part we need.)
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(CommandError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const CommandError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, CommandError> state_;
};

// A command that answers no value (JSON null).
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace brindlework
