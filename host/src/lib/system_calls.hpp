#pragma once

#include <sys/types.h>

namespace brindlework {

// The system calls through which the host opens the files it reads. Tests replace one to make it fail
// as it would for an ordinary user (they run as root, whom permissions do not stop); the program
// always uses the system's own.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
};

// The calls in use.
const SystemCalls& system_calls();

// Puts `calls` in use while it lives and gives back the previous ones after: tests only.
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(const SystemCalls& calls);
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;
  ~ScopedSystemCalls();

 private:
  SystemCalls previous_;
};

}  // namespace brindlework
