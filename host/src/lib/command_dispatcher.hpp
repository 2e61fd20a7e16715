#pragma once

#include <string_view>

#include "lib/app_state.hpp"
#include "lib/command_call.hpp"
#include "lib/invocation.hpp"
#include "lib/worker_pool.hpp"

namespace brindlework {

// Immediate: on the main thread, inside the dispatcher. Background: one task of the worker pool each.
// Serial: on the pool's serial queue, one after another (the material-pack commands, which read and
// write the pack folders and may take long: an archive of up to 256 MiB, artwork of up to 64 MiB).
enum class CommandKind { Immediate, Background, Serial };

using CommandHandler = Reply (*)(CommandCall& call);

struct CommandSpec {
  std::string_view name;
  CommandKind kind;
  CommandHandler handler;
};

// The application commands; defined in command_table.cpp.
const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

// Routes one call by exact name. False when no command has that name (the caller then rejects the
// call with "Command {} not found"). Immediate commands answer before this returns; background and
// serial commands are handed to the pool and answer from a worker.
bool command_dispatcher(Invocation invocation, AppState& state, WorkerPool& pool, Responder respond);

std::string command_not_found_text(std::string_view name);

}  // namespace brindlework
