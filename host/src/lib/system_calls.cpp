/*
 * Keeps one process-wide table of system calls, built on first use from the system's own
 * functions. ScopedSystemCalls swaps in a table and puts the saved one back when it is destroyed.
 */
#include "lib/system_calls.hpp"

#include <fcntl.h>

namespace brindlework {

namespace {

// ::open is declared variadic, so this fixed three-argument wrapper is what fits the table's
// pointer type.
int system_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

SystemCalls& calls_in_use() {
  static SystemCalls calls{&system_open, &::copy_file_range};
  return calls;
}

}  // namespace

const SystemCalls& system_calls() { return calls_in_use(); }

// Nested scopes must end in reverse order, or a restore brings back a table that was already
// replaced.
ScopedSystemCalls::ScopedSystemCalls(const SystemCalls& calls) : previous_(calls_in_use()) { calls_in_use() = calls; }

ScopedSystemCalls::~ScopedSystemCalls() { calls_in_use() = previous_; }

}  // namespace brindlework
