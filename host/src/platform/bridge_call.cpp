/*
 * Shared checks and helpers for command calls from both transports: the key and origin tests,
 * building an invocation from a body, and moving work onto the main thread.
 */
#include "platform/bridge_call.hpp"

#include <glib.h>

#include "lib/app_config.hpp"
#include "lib/command_call.hpp"

namespace brindlework {

// A missing header is refused. Otherwise the key must match exactly.
bool call_key_accepted(const std::string& expected, const char* given) { return given && expected == given; }

bool call_origin_accepted(const char* origin) { return !origin || std::string(origin) == kAppOrigin; }

std::optional<std::string> command_invocation(std::string name, bool raw, Bytes body, Invocation& invocation) {
  if (raw) {
    invocation.payload = std::move(body);
  } else {
    nlohmann::json args;
    if (auto refused = parse_call_arguments(name, body, args)) return refused;
    invocation.payload = std::move(args);
  }
  invocation.name = std::move(name);
  return std::nullopt;
}

void run_on_main_thread(std::function<void()> work) {
  // The heap copy belongs to GLib from here on. It runs once, because returning G_SOURCE_REMOVE
  // ends the source, and then the destroy callback deletes it.
  auto* task = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace brindlework
