// The application commands, one line each: name, kind, and the handler that reads the page's arguments
// (in the order given), runs the body and encodes the reply. Bodies live in src/commands and know
// nothing of JSON transport or GTK.
#include "lib/command_dispatcher.hpp"
#include "lib/pending_open_paths.hpp"

namespace brindlework {

namespace {

using enum CommandKind;

// --- start-up ---

Reply take_pending_open_paths_handler(CommandCall& call) {
  return reply_json(take_pending_open_paths(call.pending()));
}

}  // namespace

const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table = {
      {"take_pending_open_paths", Immediate, take_pending_open_paths_handler},
  };
  return table;
}

}  // namespace brindlework
