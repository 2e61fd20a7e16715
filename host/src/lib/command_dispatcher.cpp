/*
 * Finds a command by exact name in the table and runs its handler on the main thread or the worker
 * pool, as its kind asks. Every run goes through run_handler, which turns an escaping exception
 * into a rejected reply, so the responder is always called once.
 */
#include "lib/command_dispatcher.hpp"

#include <exception>
#include <memory>
#include "lib/utf8.hpp"

namespace brindlework {

const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table()) {
    // A linear scan; the first entry with the name wins.
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::string command_not_found_text(std::string_view name) { return "Command " + clip_for_message(name) + " not found"; }

namespace {

Reply run_handler(const CommandSpec& spec, const Invocation& invocation, AppState& state) {
  // A body must never take the process down: anything that escapes becomes a rejection.
  try {
    CommandCall call(invocation, state);
    return spec.handler(call);
  } catch (const std::exception& error) {
    return Reply::rejected(std::string("command ") + std::string(spec.name) + " failed: " + error.what());
  }
}

}  // namespace

bool command_dispatcher(Invocation invocation, AppState& state, WorkerPool& pool, Responder respond) {
  const CommandSpec* spec = find_command(invocation.name);
  if (!spec) return false;
  if (spec->kind == CommandKind::Immediate) {
    respond(run_handler(*spec, invocation, state));
    return true;
  }
  // The invocation is moved into shared ownership so the queued task holds it after this function
  // returns.
  auto shared = std::make_shared<Invocation>(std::move(invocation));
  // state is captured by reference and must outlive every queued task.
  auto task = [spec, shared, &state, respond = std::move(respond)] { respond(run_handler(*spec, *shared, state)); };
  if (spec->kind == CommandKind::Serial) {
    pool.submit_serial(std::move(task));
  } else {
    pool.submit(std::move(task));
  }
  return true;
}

}  // namespace brindlework
