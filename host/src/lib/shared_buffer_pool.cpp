/*
 * Keeps memfd-backed shared mappings that acquire hands out as leases, mark_sent flags as passed
 * to the other process, and release or cancel return to idle, all under one mutex. A lease id of 0
 * marks an idle buffer. acquire reuses the smallest idle buffer that fits, else grows the largest
 * idle one, else creates a new memfd. After each release or cancel, trim_locked cuts idle buffers
 * to the kept count and size. release ignores leases not yet marked sent, and cancel ignores sent
 * ones, so a lease must go through acquire, then mark_sent, then release.
 */
#include "lib/shared_buffer_pool.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace brindlework {

namespace {

constexpr std::size_t kPage = 4096;

CommandError system_error(const char* what) {
  return CommandError::io(std::string(what) + ": " + std::strerror(errno));
}

// Rounds up to whole 4096-byte pages: 5000 becomes 8192, and 0 becomes 4096 so a zero-size reply
// still gets a mapping.
std::size_t rounded(std::size_t size) { return size == 0 ? kPage : (size + kPage - 1) / kPage * kPage; }

}  // namespace

SharedBufferPool::SharedBufferPool(std::size_t kept_buffers, std::size_t largest_kept)
    : kept_buffers_(kept_buffers), largest_kept_(largest_kept) {}

SharedBufferPool::~SharedBufferPool() {
  // Buffers still out on lease are unmapped and closed too.
  for (Buffer& buffer : buffers_) destroy(buffer);
}

void SharedBufferPool::destroy(Buffer& buffer) {
  // Each field is checked, so a buffer that was never mapped can be destroyed.
  if (buffer.map) munmap(buffer.map, buffer.capacity);
  if (buffer.fd >= 0) close(buffer.fd);
  buffer = Buffer{};
}

Result<SharedBufferPool::Lease> SharedBufferPool::acquire(std::size_t size) {
  std::lock_guard lock(mutex_);
  // The smallest idle buffer that fits, else the largest idle one to grow, else a new one.
  Buffer* chosen = nullptr;
  for (Buffer& buffer : buffers_) {
    if (buffer.lease != 0) continue;
    const bool fits = buffer.capacity >= size;
    const bool chosen_fits = chosen && chosen->capacity >= size;
    // With idle buffers of 8192 and 16384 bytes, a request for 10000 takes 16384 because it fits
    // and 8192 does not; one for 20000 also takes 16384, the larger one to grow.
    if (!chosen || (fits && (!chosen_fits || buffer.capacity < chosen->capacity)) ||
        (!fits && !chosen_fits && buffer.capacity > chosen->capacity)) {
      chosen = &buffer;
    }
  }
  if (!chosen) {
    int fd = memfd_create("brindlework-reply", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return system_error("a shared buffer could not be created");
    // A new buffer starts unmapped with capacity 0, so the block below always sizes and maps it.
    buffers_.push_back(Buffer{fd, nullptr, 0, 0});
    chosen = &buffers_.back();
  }
  if (chosen->capacity < size || !chosen->map) {
    const std::size_t capacity = rounded(size);
    if (chosen->map) munmap(chosen->map, chosen->capacity);
    chosen->map = nullptr;
    if (ftruncate(chosen->fd, static_cast<off_t>(capacity)) != 0) {
      // The error is built before destroy, whose close could change errno.
      const CommandError error = system_error("a shared buffer could not be sized");
      destroy(*chosen);
      // destroy set fd to -1, which marks the entry to erase, so the pool keeps no half-made
      // buffer.
      std::erase_if(buffers_, [](const Buffer& buffer) { return buffer.fd < 0; });
      return error;
    }
    // Growing stays possible; shrinking, which would end our mapping under us, does not.
    fcntl(chosen->fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* map = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, chosen->fd, 0);
    if (map == MAP_FAILED) {
      const CommandError error = system_error("a shared buffer could not be mapped");
      destroy(*chosen);
      std::erase_if(buffers_, [](const Buffer& buffer) { return buffer.fd < 0; });
      return error;
    }
    chosen->map = static_cast<char*>(map);
    chosen->capacity = capacity;
  }
  // Ids count up from 1 and skip 0 on wrap, since 0 means idle.
  chosen->lease = next_lease_++;
  if (next_lease_ == 0) next_lease_ = 1;
  // The span covers the asked size even when the capacity is larger.
  return Lease{chosen->lease, chosen->fd, std::span<char>(chosen->map, size)};
}

void SharedBufferPool::mark_sent(std::uint32_t id) {
  if (id == 0) return;
  std::lock_guard lock(mutex_);
  for (Buffer& buffer : buffers_) {
    if (buffer.lease == id) buffer.sent = true;
  }
}

void SharedBufferPool::release(std::uint32_t id) {
  if (id == 0) return;
  std::lock_guard lock(mutex_);
  for (Buffer& buffer : buffers_) {
    if (buffer.lease == id && buffer.sent) {
      buffer.lease = 0;
      buffer.sent = false;
    }
  }
  // Trimming runs even when no id matched.
  trim_locked();
}

void SharedBufferPool::cancel(std::uint32_t id) {
  if (id == 0) return;
  std::lock_guard lock(mutex_);
  for (Buffer& buffer : buffers_) {
    if (buffer.lease == id && !buffer.sent) buffer.lease = 0;
  }
  trim_locked();
}

void SharedBufferPool::trim_locked() {
  // Idle buffers beyond the kept number, and idle ones too large to keep, are given up.
  std::size_t idle_kept = 0;
  for (Buffer& buffer : buffers_) {
    if (buffer.lease != 0) continue;
    // Idle buffers are kept in list order: with the defaults 4 and 64 MiB, a fifth idle buffer, or
    // any idle one over 64 MiB, is destroyed.
    if (buffer.capacity > largest_kept_ || idle_kept >= kept_buffers_) {
      destroy(buffer);
    } else {
      ++idle_kept;
    }
  }
  // Erasing after the loop keeps the iteration above from being disturbed.
  std::erase_if(buffers_, [](const Buffer& buffer) { return buffer.fd < 0; });
}

std::size_t SharedBufferPool::buffer_count() {
  std::lock_guard lock(mutex_);
  return buffers_.size();
}

}  // namespace brindlework
