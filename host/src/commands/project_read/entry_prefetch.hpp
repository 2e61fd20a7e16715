#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/project_session/write_sessions.hpp"
#include "lib/command_error.hpp"
#include "lib/invocation.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {

// One entry's bytes as a raw reply: in the transport's lent buffer when it lent one, else in `owned`.
struct EntryBytes {
  Bytes owned;
  std::shared_ptr<LentReplyBuffer> lent;
  std::size_t size = 0;
};

// Finds, checks and decodes one entry (the archive already open): straight into a buffer from `lend`
// when it gives one. Fails with the texts of read_project_entry.
Result<EntryBytes> decode_project_entry(const zip::ZipReader& reader, const std::string& name,
                                        const ArchiveLimits& limits, const ReplyBufferLender& lend);

// Opening a project asks for its entries one call at a time, in the order of the listing. While one
// entry's reply travels to the page, the next one of the same archive is decoded here, on a thread of
// its own, so the following call finds it ready. Only a decode that succeeded is ever handed out, and
// only for the very entry, archive (the same open reader: the file unchanged) and limits it was made
// for; anything else is dropped and the call reads for itself, so replies and failures are those of
// a call without it. At most one entry is held ahead.
class EntryPrefetch {
 public:
  EntryPrefetch();
  ~EntryPrefetch();
  EntryPrefetch(const EntryPrefetch&) = delete;
  EntryPrefetch& operator=(const EntryPrefetch&) = delete;

  // The bytes decoded ahead for this entry, waiting for the decode to end; nothing when none was
  // made for it (whatever was held is dropped).
  std::optional<EntryBytes> take(const std::shared_ptr<const zip::ZipReader>& reader, const std::string& name,
                                 const ArchiveLimits& limits);
  // Starts decoding the entry listed after `name` in `reader` (listing order: by name, without
  // folders and "project.json"), if there is one.
  void start_after(const std::shared_ptr<const zip::ZipReader>& reader, const std::string& name,
                   const ArchiveLimits& limits, ReplyBufferLender lend);

 private:
  struct Job {
    std::shared_ptr<const zip::ZipReader> reader;
    std::string name;
    std::uint64_t max_entry_size = 0;
    ReplyBufferLender lend;
    bool done = false;
    std::optional<Result<EntryBytes>> result;
  };

  void run();
  const std::string* listed_after(const std::shared_ptr<const zip::ZipReader>& reader, const std::string& name);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<Job> job_;  // the one decoded (or being decoded) ahead
  bool job_started_ = false;
  bool stopping_ = false;
  // The listing order of the last archive asked about.
  std::shared_ptr<const zip::ZipReader> ordered_reader_;
  std::vector<const std::string*> order_;
  std::thread thread_;
};

}  // namespace brindlework
