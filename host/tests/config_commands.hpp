#pragma once

// A fixture for commands that keep a file in the application data folder: a user whose config home
// is a scratch folder, reached through the real command table.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command_dispatcher.hpp"
#include "test_support.hpp"

namespace brindlework::test_support {

class ConfigCommands : public ::testing::Test {
 protected:
  explicit ConfigCommands(std::string_view prefix) : scratch_(prefix), state_({}, make_app()) {}

  // $XDG_CONFIG_HOME/org.brindlework.editor
  std::filesystem::path folder() const { return scratch_.path() / "config" / "org.brindlework.editor"; }

  // Waits for the reply, which a background command gives from a worker.
  Reply call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Reply> reply;
    const bool known = command_dispatcher({name, std::move(args)}, state_, pool_, [&](Reply r) {
      std::lock_guard<std::mutex> lock(mutex);
      reply = std::move(r);
      answered.notify_all();
    });
    EXPECT_TRUE(known) << name;
    if (!known) return Reply{};
    std::unique_lock<std::mutex> lock(mutex);
    answered.wait(lock, [&] { return reply.has_value(); });
    return std::move(*reply);
  }
  // The rejection text, or "" when the call resolved.
  static std::string error_of(const Reply& reply) {
    return reply.outcome == Reply::Outcome::Rejected ? nlohmann::json::parse(reply.body).get<std::string>() : "";
  }

  ScratchDir scratch_;
  WorkerPool pool_{1};
  AppState state_;

 private:
  std::unique_ptr<AppHandle> make_app() {
    auto app = std::make_unique<FakeApp>();
    app->env = {{"XDG_CONFIG_HOME", (scratch_.path() / "config").string()}, {"HOME", scratch_.path().string()}};
    return app;
  }
};

// Parses a store's record as the page or the file gives it, then validates it: "" when it passes,
// otherwise the error's text.
template <typename Parse, typename Validate>
std::string parse_then_validate(const nlohmann::json& record, Parse parse, Validate validate) {
  auto parsed = parse(record);
  if (!parsed) return parsed.error().text();
  auto valid = validate(*parsed);
  return valid ? "" : valid.error().text();
}

}  // namespace brindlework::test_support
