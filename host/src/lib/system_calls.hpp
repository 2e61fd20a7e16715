#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace brindlework {

// The system calls through which the host opens the files it reads and copies between files. Tests
// replace one to make it fail as it would for an ordinary user (they run as root, whom permissions do
// not stop) or on another file system; the program always uses the system's own.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*copy_file_range)(int from, off_t* from_offset, int to, off_t* to_offset, std::size_t length,
                             unsigned flags) = &::copy_file_range;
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
