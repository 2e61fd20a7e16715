/*
 * Runs entry writes on one worker thread, started by the first write() and reused afterwards.
 * write() and the worker pass one entry at a time through name_, payload_ and compression_,
 * guarded by mutex_ and signalled on changed_; pending_ marks an entry handed over but not yet
 * written. A failure stays in failure_, so every later wait_locked answers it.
 */
#include "commands/project_session/background_entry_writer.hpp"

namespace brindlework {

// Lets the pending write finish before setting stopping_, so the worker leaves with nothing half
// done; a stored failure is dropped here.
BackgroundEntryWriter::~BackgroundEntryWriter() {
  {
    std::unique_lock lock(mutex_);
    (void)wait_locked(lock);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

Status BackgroundEntryWriter::wait_locked(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return !pending_; });
  if (failure_) return *failure_;
  return success();
}

Status BackgroundEntryWriter::wait() {
  std::unique_lock lock(mutex_);
  return wait_locked(lock);
}

Status BackgroundEntryWriter::write(std::string_view name, std::string_view payload, zip::Compression compression) {
  std::unique_lock lock(mutex_);
  if (auto previous = wait_locked(lock); !previous) return previous;
  // Only this thread touches the entry while nothing is pending; assign keeps the buffer's memory.
  name_.assign(name);
  payload_.assign(payload);
  compression_ = compression;
  pending_ = true;
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  lock.unlock();
  changed_.notify_all();
  return success();
}

void BackgroundEntryWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || pending_; });
    if (stopping_ && !pending_) return;
    // Unlocked while writing; write() still cannot touch the buffers, because it blocks in
    // wait_locked until pending_ clears.
    lock.unlock();
    Status written = archive_.add_entry(name_, payload_, compression_);
    lock.lock();
    if (!written) failure_ = written.error();
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace brindlework
