#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "lib/poisonable_mutex.hpp"

namespace brindlework {

// One archive being written (a project save or a zip export). Filled in by the write-session commands.
struct WriteSession {
  std::uint64_t id = 0;
};

// The single write-session slot shared by saving and zip export, and the id counter (ids start at 1).
struct ProjectWriteSessions {
  PoisonableMutex<std::optional<WriteSession>> slot;
  std::atomic<std::uint64_t> last_id{0};
};

}  // namespace brindlework
