/*
 * Tests the command layer. CommandCall reads typed arguments from an Invocation and keeps the
 * first failure as a rejection text, and reply_json and reply_error turn results and CommandError
 * values into Reply bodies. command_dispatcher matches a name exactly against the command table,
 * then either answers inline or hands the work to a WorkerPool. plugin_command_allowed checks
 * plugin commands against an allow list. The WorkerPool tests check that submit runs tasks off the
 * caller's thread and that submit_serial runs its tasks one at a time, in order.
 */
#include "lib/command_dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "lib/plugin_permissions.hpp"

namespace brindlework {
namespace {

using nlohmann::json;

// Every call built here uses the same command name, so rejection texts name `some_command`.
Invocation call_with(json args) { return Invocation{"some_command", std::move(args)}; }

TEST(CommandCall, TakesArgumentsByKeyAndType) {
  // The constructor's first argument is the list that take_pending_open_paths later returns, as
  // the dispatcher test below shows.
  AppState state({});
  Invocation invocation = call_with({{"path", "a.tvk"},
                                     {"session", 7},
                                     {"replaceExisting", true},
                                     {"names", {"1.png", "2.png"}},
                                     {"project", {{"format", "x"}}},
                                     {"unknownKey", 1}});
  // unknownKey is never read and the call still has not failed at the end, so extra keys are
  // ignored.
  CommandCall call(invocation, state);
  EXPECT_EQ(call.text("path"), "a.tvk");
  EXPECT_EQ(call.integer("session"), 7u);
  EXPECT_EQ(call.boolean("replaceExisting"), true);
  EXPECT_EQ(call.text_list("names"), (std::vector<std::string>{"1.png", "2.png"}));
  EXPECT_EQ(call.any("project"), (json{{"format", "x"}}));
  EXPECT_FALSE(call.failed());
}

// Only non-negative JSON integers pass, up to the full unsigned 64-bit range. 1e3 is refused even
// though its value is whole, because nlohmann stores it as a float. Booleans, null and "1" are not
// coerced.
TEST(CommandCall, IntegersMustBeNonNegativeWholeNumbers) {
  struct Case {
    json value;
    bool accepted;
  };
  const Case cases[] = {
      {0, true},
      {json(18446744073709551615ull), true},
      {-1, false},
      {1.5, false},
      {"1", false},
      {true, false},
      {nullptr, false},
      {json(1e3), false},
      {json::array(), false},
  };
  AppState state({});
  for (const auto& c : cases) {
    Invocation invocation = call_with({{"session", c.value}});
    CommandCall call(invocation, state);
    auto value = call.integer("session");
    EXPECT_EQ(value.has_value(), c.accepted) << c.value.dump();
    EXPECT_EQ(call.failed(), !c.accepted) << c.value.dump();
    if (!c.accepted) {
      // rfind from position 0 is a prefix test: it returns 0 only when the text starts with the
      // given string.
      EXPECT_EQ(call.rejection_text().rfind("invalid args `session` for command `some_command`: ", 0), 0u)
          << call.rejection_text();
    }
  }
}

TEST(CommandCall, RejectionTexts) {
  AppState state({});
  {
    Invocation invocation{"read_project_entry", json{{"path", "a.tvk"}}};
    CommandCall call(invocation, state);
    // path succeeds, so the recorded failure comes from the missing name key.
    call.text("path");
    call.text("name");
    ASSERT_TRUE(call.failed());
    EXPECT_EQ(call.rejection_text(),
              "invalid args `name` for command `read_project_entry`: command read_project_entry missing required key "
              "name");
    // The reply is the text as one JSON string.
    EXPECT_EQ(call.rejection().body, json(call.rejection_text()).dump());
    EXPECT_EQ(call.rejection().outcome, Reply::Outcome::Rejected);
  }
  {
    // The arguments are a bytes payload rather than JSON, so any key lookup fails with a text
    // saying the call used bytes.
    Invocation invocation{"write_app_settings", Bytes("TVK1")};
    CommandCall call(invocation, state);
    call.any("settings");
    EXPECT_EQ(call.rejection_text(),
              "invalid args `settings` for command `write_app_settings`: command write_app_settings expected a value "
              "for key settings but the IPC call used a bytes payload");
  }
  {
    // The first failure wins; later keys are not looked at.
    Invocation invocation{"install_pack_from_zip", json{{"zipPath", 5}}};
    CommandCall call(invocation, state);
    // zipPath fails because 5 is not text. replaceExisting is missing as well, but the rejection
    // keeps only the zipPath failure.
    call.text("zipPath");
    call.boolean("replaceExisting");
    EXPECT_NE(call.rejection_text().find("`zipPath`"), std::string::npos);
  }
  {
    Invocation invocation{"begin_export_zip", json{{"names", {"a", 1}}}};
    CommandCall call(invocation, state);
    // A single non-text element fails the whole list; the call returns an empty optional, not the
    // text items it did find.
    EXPECT_FALSE(call.text_list("names"));
    EXPECT_NE(call.rejection_text().find("invalid args `names` for command `begin_export_zip`"), std::string::npos);
  }
}

TEST(CommandCall, OptionalTextIsAbsentWhenMissingOrNull) {
  AppState state({});
  // A missing key and an explicit null both give an engaged outer optional that holds an empty
  // inner one. The outer optional is empty only for a wrong type, which also marks the call
  // failed.
  for (const json& args : {json::object(), json{{"orientation", nullptr}}}) {
    Invocation invocation = call_with(args);
    CommandCall call(invocation, state);
    auto value = call.optional_text("orientation");
    ASSERT_TRUE(value.has_value());
    EXPECT_FALSE(value->has_value());
  }
  Invocation text = call_with({{"orientation", "horizontal"}});
  CommandCall with_text(text, state);
  EXPECT_EQ(with_text.optional_text("orientation"), std::optional<std::string>("horizontal"));
  Invocation number = call_with({{"orientation", 5}});
  CommandCall with_number(number, state);
  EXPECT_FALSE(with_number.optional_text("orientation").has_value());
  EXPECT_TRUE(with_number.failed());
}

TEST(CommandCall, RepliesSurviveTextThatIsNotUtf8) {
  // The text holds byte 0xFF, which is not valid UTF-8; the reply still resolves and keeps the
  // readable part.
  Result<std::string> result(std::string("bad \xff byte"));
  Reply reply = reply_json(result);
  EXPECT_EQ(reply.outcome, Reply::Outcome::Resolved);
  EXPECT_NE(reply.body.find("bad"), std::string::npos);
  Reply error = reply_error(CommandError::io(std::string("no such file: \xfe")));
  EXPECT_EQ(error.outcome, Reply::Outcome::Rejected);
  // The error body parses back as one JSON string that starts with the I/O prefix; what happens to
  // the bad byte is not checked.
  EXPECT_EQ(json::parse(error.body).get<std::string>().rfind("I/O error: no such file: ", 0), 0u);
}

TEST(CommandError, TextsCarryTheirKindsPrefix) {
  const std::pair<CommandError, const char*> cases[] = {
      {CommandError::invalid_input("x"), "invalid input: x"},
      {CommandError::invalid_archive("x"), "invalid archive: x"},
      {CommandError::unsupported_format("x"), "unsupported format: x"},
      {CommandError::io("x"), "I/O error: x"},
      {CommandError::json("x"), "JSON error: x"},
      {CommandError::zip("x"), "zip error: x"},
      {CommandError::font("x"), "font error: x"},
  };
  // Each factory's text is its kind's prefix, then a colon and a space, then the detail.
  for (const auto& [error, text] : cases) EXPECT_EQ(error.text(), text);
}

TEST(CommandDispatcher, MatchesNamesExactly) {
  // take_pending_open_paths answers with these paths, in this order.
  AppState state({"a.tvk", "b.tvk"});
  WorkerPool pool(1);
  // A trailing space, a capital letter, a prefix, an empty name and a plugin-style name all miss.
  // The dispatcher returns false and never calls back; the not-found text comes separately from
  // command_not_found_text.
  for (const char* name : {"take_pending_open_paths ", "Take_pending_open_paths", "take_pending", "", "plugin:x"}) {
    bool answered = false;
    EXPECT_FALSE(command_dispatcher({name, json::object()}, state, pool, [&](Reply) { answered = true; })) << name;
    EXPECT_FALSE(answered);
  }
  EXPECT_EQ(command_not_found_text("Read_app_settings"), "Command Read_app_settings not found");

  Reply reply;
  EXPECT_TRUE(command_dispatcher({"take_pending_open_paths", json::object()}, state, pool,
                                 [&](Reply r) { reply = std::move(r); }));
  // Immediate: answered before the dispatcher returned.
  EXPECT_EQ(reply.body, R"(["a.tvk","b.tvk"])");
}

TEST(CommandDispatcher, PackCommandsLeaveTheMainThreadForOneSerialQueue) {
  for (const char* name : {"list_installed_packs", "list_bundled_pack_ids", "install_pack_from_zip", "uninstall_pack",
                           "read_pack_asset"}) {
    // ASSERT stops the test on a missing name, so ->kind below never dereferences null.
    ASSERT_NE(find_command(name), nullptr) << name;
    EXPECT_EQ(find_command(name)->kind, CommandKind::Serial) << name;
  }

  AppState state({});
  WorkerPool pool(2);
  std::mutex mutex;
  std::condition_variable done;
  std::optional<std::thread::id> answered_on;
  // The callback runs on a worker, so answered_on is written under the mutex. The wait predicate
  // also covers a reply that arrives before the wait begins.
  ASSERT_TRUE(command_dispatcher({"list_bundled_pack_ids", json::object()}, state, pool, [&](Reply) {
    std::lock_guard<std::mutex> lock(mutex);
    answered_on = std::this_thread::get_id();
    done.notify_all();
  }));
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return answered_on.has_value(); });
  // A reply on a thread other than the test's shows the serial command was not answered inline.
  EXPECT_NE(*answered_on, std::this_thread::get_id());
}

TEST(CommandDispatcher, EveryTableEntryIsUniqueAndNamedWithinTheKnownLengths) {
  std::set<std::string_view> names;
  // insert's second member is false when a name repeats. Each name must also be 14 to 23
  // characters long.
  for (const auto& spec : command_table()) {
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    EXPECT_GE(spec.name.size(), 14u) << spec.name;
    EXPECT_LE(spec.name.size(), 23u) << spec.name;
  }
}

TEST(PluginPermissions, OnlyTheGrantedServicesPass) {
  // Allowed entries match whole "plugin:service|method" strings. dialog|opener, a name with no
  // method, a name without the "plugin:" prefix and an ungranted method of a granted service are
  // all refused.
  for (const char* allowed : {"plugin:dialog|open", "plugin:dialog|save", "plugin:dialog|message", "plugin:dialog|ask",
                              "plugin:dialog|confirm", "plugin:event|listen", "plugin:event|unlisten",
                              "plugin:app|version", "plugin:window|scale_factor"}) {
    EXPECT_TRUE(plugin_command_allowed(allowed)) << allowed;
  }
  for (const char* refused :
       {"plugin:fs|read_file", "plugin:shell|execute", "plugin:dialog|opener", "plugin:http|fetch", "plugin:dialog",
        "dialog|open", "plugin:window|close", "plugin:opener|open_url"}) {
    EXPECT_FALSE(plugin_command_allowed(refused)) << refused;
  }
  EXPECT_EQ(plugin_not_allowed_text("plugin:fs|read_file"), "Command plugin:fs|read_file not allowed by ACL");
}

TEST(WorkerPool, RunsEveryTaskOffTheCallingThread) {
  // Three workers run fifty tasks. finished and any_on_caller are only touched under the mutex.
  WorkerPool pool(3);
  std::mutex mutex;
  std::condition_variable done;
  int finished = 0;
  const auto caller = std::this_thread::get_id();
  bool any_on_caller = false;
  for (int i = 0; i < 50; ++i) {
    pool.submit([&] {
      std::lock_guard<std::mutex> lock(mutex);
      // Once set, the flag stays true, so a single task run on the caller fails the test.
      any_on_caller = any_on_caller || std::this_thread::get_id() == caller;
      ++finished;
      done.notify_all();
    });
  }
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return finished == 50; });
  EXPECT_FALSE(any_on_caller);
}

TEST(WorkerPool, SerialTasksRunOneAtATimeInOrderBesideOtherWork) {
  WorkerPool pool(4);
  std::mutex mutex;
  std::condition_variable done;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> most_at_once{0};
  int others = 0;
  // Each round queues one serial task and one plain task, so serial work competes with 200 other
  // tasks across four workers.
  for (int i = 0; i < 200; ++i) {
    pool.submit_serial([&, i] {
      // running counts serial tasks inside their body. The loop raises most_at_once to now when
      // now is larger; compare_exchange_weak reloads seen on failure, and the loop retries.
      const int now = ++running;
      int seen = most_at_once.load();
      while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {
      }
      // The sleep widens the window, so any overlap between two serial tasks would show up in
      // running.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      --running;
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(i);
      done.notify_all();
    });
    pool.submit([&] {
      std::lock_guard<std::mutex> lock(mutex);
      ++others;
      done.notify_all();
    });
  }
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return order.size() == 200 && others == 200; });
  // A peak of 1 means no two serial tasks overlapped; order equal to 0..199 means they ran in the
  // order they were submitted.
  EXPECT_EQ(most_at_once.load(), 1);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(order[i], i);
}

}  // namespace
}  // namespace brindlework
