/*
 * Decodes one archive entry, and runs one background thread that decodes the next entry in name
 * order while the caller sends the current one. The job, its started flag, the stop flag and the
 * cached listing order are all guarded by mutex_. changed_ wakes the worker for a new job or for
 * shutdown, and wakes take when a job finishes. Callers use take for an entry and then
 * start_after, which replaces any queued job. The thread starts at the first start_after and is
 * joined by the destructor.
 */
#include "commands/project_read/entry_prefetch.hpp"

#include <algorithm>

#include "lib/relative_path.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

constexpr std::string_view kProjectEntry = "project.json";

CommandError too_large(const std::string& name) {
  return CommandError::invalid_archive("entry is too large: " + clip_for_message(name));
}

}  // namespace

Result<EntryBytes> decode_project_entry(const zip::ZipReader& reader, const std::string& name,
                                        const ArchiveLimits& limits, const ReplyBufferLender& lend) {
  const zip::EntryInfo* entry = reader.find(name);
  if (!entry) return CommandError::zip("specified file not found in archive");
  if (auto opened = reader.check_entry(*entry); !opened) return opened.error();
  // The declared size is checked before any buffer is asked for. Because it is at most
  // max_entry_size, the size_t cast keeps its value.
  if (entry->size > limits.max_entry_size) return too_large(name);
  // One byte more than declared, so that a longer entry is told from a complete one.
  if (auto lent = lend ? lend(static_cast<std::size_t>(entry->size) + 1) : nullptr) {
    auto size = reader.read_into(*entry, limits.max_entry_size, lent->data(), too_large(name));
    if (!size) return size.error();
    return EntryBytes{{}, std::move(lent), *size};
  }
  auto bytes = reader.read(*entry, limits.max_entry_size, too_large(name));
  if (!bytes) return bytes.error();
  const std::size_t size = bytes->size();
  return EntryBytes{std::move(*bytes), nullptr, size};
}

EntryPrefetch::EntryPrefetch() = default;

// stopping_ is set under the lock so the worker's wait sees it. A decode in progress runs to its
// end before the worker looks again, and join waits for it.
EntryPrefetch::~EntryPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::optional<EntryBytes> EntryPrefetch::take(const std::shared_ptr<const zip::ZipReader>& reader,
                                              const std::string& name, const ArchiveLimits& limits) {
  std::unique_lock lock(mutex_);
  // take always empties job_, so a prefetch is used at most once and a mismatch throws it away.
  std::shared_ptr<Job> job = std::exchange(job_, nullptr);
  if (!job || job->reader != reader || job->name != name || job->max_entry_size != limits.max_entry_size) {
    return std::nullopt;  // a job still running finishes unseen and is dropped
  }
  // Because job_ is already empty, the worker will never start this job.
  if (!job_started_) return std::nullopt;  // not begun: the caller is as quick on its own
  // The worker holds its own shared_ptr to the Job, so the Job outlives whichever side finishes
  // first.
  changed_.wait(lock, [&] { return job->done; });
  // A failed decode is dropped, so the caller decodes again and reports its own error.
  if (!job->result || !*job->result) return std::nullopt;
  return std::move(**job->result);
}

const std::string* EntryPrefetch::listed_after(const std::shared_ptr<const zip::ZipReader>& reader,
                                               const std::string& name) {
  // order_ points into the reader's entry names; ordered_reader_ keeps that reader alive, so the
  // pointers stay valid until the list is rebuilt.
  if (ordered_reader_ != reader) {
    order_.clear();
    for (const auto& entry : reader->entries()) {
      if (!entry.is_directory && entry.name != kProjectEntry) order_.push_back(&entry.name);
    }
    std::sort(order_.begin(), order_.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    ordered_reader_ = reader;
  }
  // The first name strictly greater, which works even when `name` is not listed. For example, with
  // a.png, b.png and c.png, after "b.png" comes c.png, and after "z" comes nothing.
  auto next = std::upper_bound(order_.begin(), order_.end(), name,
                               [](const std::string& key, const std::string* listed) { return key < *listed; });
  return next == order_.end() ? nullptr : *next;
}

void EntryPrefetch::start_after(const std::shared_ptr<const zip::ZipReader>& reader, const std::string& name,
                                const ArchiveLimits& limits, ReplyBufferLender lend) {
  std::unique_lock lock(mutex_);
  const std::string* next = listed_after(reader, name);
  // A name with a bad path is not decoded ahead; the caller's own call would refuse it.
  if (!next || !check_entry_path(*next)) return;
  auto job = std::make_shared<Job>();
  job->reader = reader;
  job->name = *next;
  job->max_entry_size = limits.max_entry_size;
  job->lend = std::move(lend);
  job_ = std::move(job);
  // An older job still being decoded finishes into its own Job, which nobody holds any more.
  job_started_ = false;
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  lock.unlock();
  changed_.notify_all();
}

void EntryPrefetch::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The decode runs without the lock, so take and start_after are not blocked. It works on a
    // local copy of the job, so replacing job_ meanwhile does not affect it.
    changed_.wait(lock, [&] { return stopping_ || (job_ && !job_started_); });
    if (stopping_) return;
    std::shared_ptr<Job> job = job_;
    job_started_ = true;
    lock.unlock();
    Result<EntryBytes> result =
        decode_project_entry(*job->reader, job->name, ArchiveLimits{.max_entry_size = job->max_entry_size}, job->lend);
    lock.lock();
    job->result = std::move(result);
    job->done = true;
    changed_.notify_all();
  }
}

}  // namespace brindlework
