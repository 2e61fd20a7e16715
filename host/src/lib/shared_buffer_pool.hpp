#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "lib/command_error.hpp"

namespace brindlework {

// A few shared-memory buffers (memfds, mapped here) that raw replies are written into and whose
// descriptors go to the web process, which copies the bytes out and hands the buffer back. Reusing
// them spares both processes the page faults of a fresh segment per reply. The web process holds the
// descriptor too, so every buffer is sealed against shrinking: it cannot pull the mapping away under
// us. Thread-safe: workers take buffers, the main thread gives them back.
class SharedBufferPool {
 public:
  struct Lease {
    std::uint32_t id;      // names this lease when the buffer is handed back
    int fd;                // owned by the pool; duplicate it to send it
    std::span<char> data;  // exactly the size asked for
  };

  explicit SharedBufferPool(std::size_t kept_buffers = 4, std::size_t largest_kept = std::size_t(64) << 20);
  ~SharedBufferPool();
  SharedBufferPool(const SharedBufferPool&) = delete;
  SharedBufferPool& operator=(const SharedBufferPool&) = delete;

  // A free buffer of at least `size` bytes (grown, or new when all are out). Io errors.
  Result<Lease> acquire(std::size_t size);
  // The lease's descriptor has gone to the web process: only now may it hand the buffer back.
  void mark_sent(std::uint32_t id);
  // Gives up a lease that was never sent (its reply failed or was not wanted); one sent is left alone.
  void cancel(std::uint32_t id);
  // Hands a buffer back; an id that is not out and sent (already handed back, still being written,
  // or never given) is ignored, so a stray message cannot take a buffer from under its writer.
  void release(std::uint32_t id);

  // For tests: buffers held, out or idle.
  std::size_t buffer_count();

 private:
  struct Buffer {
    int fd = -1;
    char* map = nullptr;
    std::size_t capacity = 0;
    std::uint32_t lease = 0;  // 0 when idle
    bool sent = false;
  };

  void trim_locked();
  static void destroy(Buffer& buffer);

  std::mutex mutex_;
  std::vector<Buffer> buffers_;
  std::uint32_t next_lease_ = 1;
  std::size_t kept_buffers_;
  std::size_t largest_kept_;
};

}  // namespace brindlework
