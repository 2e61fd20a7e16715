#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "lib/command_error.hpp"
#include "zip/zip_writer.hpp"

namespace brindlework {

// Writes a session's entries into its archive on a thread of its own, one at a time and in the order
// given, so that the page's next entry travels while the previous one is written. The payload is
// copied into a buffer that is reused from entry to entry. A failed write is kept: the next write()
// or wait() answers it, and nothing more is written.
class BackgroundEntryWriter {
 public:
  explicit BackgroundEntryWriter(zip::ZipWriter& archive) : archive_(archive) {}
  ~BackgroundEntryWriter();  // waits for the write in progress
  BackgroundEntryWriter(const BackgroundEntryWriter&) = delete;
  BackgroundEntryWriter& operator=(const BackgroundEntryWriter&) = delete;

  // Waits for the previous write. When it failed, answers its failure and writes nothing; otherwise
  // starts writing this entry and answers at once.
  Status write(std::string_view name, std::string_view payload, zip::Compression compression);
  // Waits until everything given is written; answers the first failure.
  Status wait();

 private:
  void run();
  Status wait_locked(std::unique_lock<std::mutex>& lock);

  zip::ZipWriter& archive_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;  // an entry is given and not yet written
  bool stopping_ = false;
  std::optional<CommandError> failure_;
  std::string name_;
  std::string payload_;
  zip::Compression compression_ = zip::Compression::Stored;
  std::thread thread_;
};

}  // namespace brindlework
