/*
 * Opens zip archives and keeps up to four open readers, keyed by path, device and inode, size,
 * modification and change times, and the entry limit. open_project_archive stats the path and
 * returns a cached reader when every key field matches; otherwise it opens a new reader and
 * records it in place of any older one for that path. The cache is one static per process with its
 * own mutex. Because readers are held by shared_ptr, one dropped from the cache stays open while a
 * caller still holds it.
 */
#include "commands/project_read/project_archive.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "commands/project_session/locked_temp_file.hpp"

namespace brindlework {

namespace {

// A file replaced by a save (a rename) has a new inode; one rewritten in place a new size or times.
struct ArchiveKey {
  std::string path;
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;
  // Part of the key, so a reader opened under one entry limit is never handed out under another.
  std::uint64_t max_entries;

  bool operator==(const ArchiveKey& other) const {
    return path == other.path && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec &&
           max_entries == other.max_entries;
  }
};

class ArchiveCache {
 public:
  // A linear search is enough for at most four entries.
  std::shared_ptr<const zip::ZipReader> find(const ArchiveKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [cached_key, reader] : entries_) {
      if (cached_key == key) return reader;
    }
    return nullptr;
  }

  void remember(ArchiveKey key, std::shared_ptr<const zip::ZipReader> reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any entry for the same path is dropped whatever its other fields, so the reader of a changed
    // file does not keep a slot.
    std::erase_if(entries_, [&](const auto& entry) { return entry.first.path == key.path; });
    entries_.emplace_front(std::move(key), std::move(reader));
    // Each reader keeps its file open; a few are enough for one open at a time plus a stray call.
    if (entries_.size() > kCapacity) entries_.pop_back();
  }

 private:
  static constexpr std::size_t kCapacity = 4;
  std::mutex mutex_;
  std::deque<std::pair<ArchiveKey, std::shared_ptr<const zip::ZipReader>>> entries_;
};

ArchiveCache& archive_cache() {
  static ArchiveCache cache;
  return cache;
}

}  // namespace

Result<std::shared_ptr<const zip::ZipReader>> open_project_archive(const std::filesystem::path& path,
                                                                   const ArchiveLimits& limits) {
  struct stat info {};
  // stat follows links, so the key describes the file the path leads to.
  if (::stat(path.c_str(), &info) != 0) return io_error(errno, path);
  ArchiveKey key{path.string(), info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, limits.max_entries};
  // Two threads that both miss each open the file; the later remember replaces the earlier entry.
  if (auto cached = archive_cache().find(key)) return cached;

  zip::ReaderLimits reader_limits;
  reader_limits.max_entries = limits.max_entries;
  reader_limits.too_many_entries = CommandError::invalid_archive("too many archive entries");
  auto opened = zip::ZipReader::open(path, reader_limits);
  if (!opened) return opened.error();
  auto reader = std::make_shared<const zip::ZipReader>(std::move(*opened));
  archive_cache().remember(std::move(key), reader);
  return reader;
}

}  // namespace brindlework
