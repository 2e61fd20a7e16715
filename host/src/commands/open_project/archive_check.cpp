/*
 * Verifies the data of an open archive's entries by splitting the work into pieces that worker
 * tasks and the waiting caller take in order. plan() runs once, before any task starts, and fixes
 * entries_ and pieces_. After that, the piece cursor, the finished count, the stretch CRCs and the
 * first failure are the only shared state that changes, all under mutex_. fail() keeps only the
 * lowest failing entry's error, and wait() turns it into the one stored answer.
 */
#include "commands/open_project/archive_check.hpp"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "lib/utf8.hpp"

namespace brindlework {

namespace {

CommandError too_large(const std::string& name) {
  return CommandError::invalid_archive("entry is too large: " + clip_for_message(name));
}

}  // namespace

// answer_ is set before anyone can wait, so wait() returns at once and no piece or task ever
// exists.
std::shared_ptr<ArchiveCheck> ArchiveCheck::passed() {
  std::shared_ptr<ArchiveCheck> check(new ArchiveCheck);
  check->answer_ = success();
  return check;
}

std::shared_ptr<ArchiveCheck> ArchiveCheck::start(std::shared_ptr<const zip::ZipReader> reader,
                                                  const ArchiveLimits& limits, const TaskRunner& run,
                                                  std::size_t workers) {
  std::shared_ptr<ArchiveCheck> check(new ArchiveCheck);
  check->reader_ = std::move(reader);
  check->limits_ = limits;
  check->plan();
  // No more tasks than pieces. With none, no task starts and wait()'s own call to work() ends the
  // empty check at once.
  workers = std::min(workers, check->pieces_.size());
  // Each task holds its own shared_ptr to the check, so the object outlives the caller's pointer
  // until the task returns.
  for (std::size_t i = 0; i < workers; ++i) run([check] { check->work(); });
  return check;
}

void ArchiveCheck::plan() {
  // A reader without a descriptor has nothing to pread from, so every entry then goes to decode().
  const bool from_file = reader_->descriptor() >= 0;
  Piece run;  // the run of small stored entries being gathered
  std::uint64_t run_bytes = 0;
  // A run always covers a contiguous span of entries_ indices, because every other kind of entry
  // closes the run first; check_piece's loop relies on that.
  auto close_run = [&] {
    if (run.count > 0) pieces_.push_back(run);
    run = {};
    run.count = 0;
    run_bytes = 0;
  };
  // The default Piece has count 1, so a run starts at 0. Run pieces keep length 0, which
  // check_piece uses to tell them from stretches.
  run.count = 0;
  // Pieces are pushed in increasing entry order, which work() relies on to stop early.
  for (const auto& info : reader_->entries()) {
    if (info.is_directory || info.name == "project.json") continue;
    const std::size_t index = entries_.size();
    entries_.emplace_back().info = &info;
    // Read straight from the file: stored data of the size the directory declares. Anything else is
    // the reader's to decode, and to answer for.
    const bool plain = from_file && info.method == zip::kMethodStored && !info.encrypted &&
                       info.compressed_size == info.size && info.size <= limits_.max_entry_size;
    if (!plain) {
      close_run();
      pieces_.push_back({index, 1, 0, 0, true});
      continue;
    }
    if (info.size <= kPiece) {
      // With kPiece at 8 MiB, entries of 5, 2 and 3 MiB give one run of 5 + 2 MiB and a second
      // starting with the 3 MiB one, since 7 + 3 would pass 8.
      if (run.count > 0 && run_bytes + info.size > kPiece) close_run();
      if (run.count == 0) run.first = index;
      ++run.count;
      run_bytes += info.size;
      continue;
    }
    close_run();
    // Without a data offset the entry cannot be read in stretches, so the reader decodes it
    // instead.
    auto offset = reader_->stored_offset(info);
    if (!offset) {
      pieces_.push_back({index, 1, 0, 0, true});
      continue;
    }
    Entry& entry = entries_.back();
    entry.data_offset = *offset;
    // Rounded-up stretch count: a 20 MiB entry gives 3 stretches of 8, 8 and 4 MiB at offsets 0, 8
    // and 16 MiB.
    entry.pieces = static_cast<std::size_t>((info.size + kPiece - 1) / kPiece);
    entry.stretch_crcs.assign(entry.pieces, 0);
    for (std::uint64_t from = 0; from < info.size; from += kPiece) {
      pieces_.push_back({index, 1, from, std::min(kPiece, info.size - from), false});
    }
  }
  close_run();
}

Status ArchiveCheck::crc_of_range(std::uint64_t offset, std::uint64_t length, std::vector<char>& buffer,
                                  std::uint32_t& crc) const {
  if (buffer.empty()) buffer.resize(kReadBuffer);
  const int fd = reader_->descriptor();
  // crc32 with a null buffer returns zlib's initial CRC value, which the loop then extends.
  crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
  while (length > 0) {
    // pread takes its own offset, so threads share the reader's descriptor without moving a file
    // position.
    const ssize_t got =
        ::pread(fd, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size())),
                static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return CommandError::io(std::strerror(errno));
    // A read of zero bytes before length is used up means the file is shorter than the directory
    // says.
    if (got == 0) return CommandError::io("unexpected end of file");
    crc =
        static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got)));
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return success();
}

void ArchiveCheck::decode(std::size_t index) {
  const zip::EntryInfo& info = *entries_[index].info;
  // Only a failure is recorded; a successful read is dropped and the entry counts as good.
  auto read = reader_->read(info, limits_.max_entry_size, too_large(info.name));
  if (!read) fail(index, read.error());
}

void ArchiveCheck::check_piece(const Piece& piece, std::vector<char>& buffer) {
  if (piece.decoded) return decode(piece.first);
  // Run pieces, a run of one entry included, check each entry whole; only a large entry's stretch
  // has a length.
  if (piece.count > 1 || piece.length == 0) {
    for (std::size_t index = piece.first; index < piece.first + piece.count; ++index) {
      const zip::EntryInfo& info = *entries_[index].info;
      auto offset = reader_->stored_offset(info);
      std::uint32_t crc = 0;
      // Any doubt about an entry: the reader decodes it and answers with its own text.
      if (!offset || !crc_of_range(*offset, info.size, buffer, crc) || crc != info.crc32) decode(index);
    }
    return;
  }
  Entry& entry = entries_[piece.first];
  std::uint32_t crc = 0;
  // A failed stretch read sends the whole entry to decode(). Its stretch count then never
  // completes, so no combine happens for it.
  if (!crc_of_range(entry.data_offset + piece.from, piece.length, buffer, crc)) return decode(piece.first);
  std::uint32_t whole = 0;
  {
    std::lock_guard lock(mutex_);
    entry.stretch_crcs[static_cast<std::size_t>(piece.from / kPiece)] = crc;
    // Only the thread that stores the last stretch CRC combines them, still holding the lock.
    if (++entry.stretches_done < entry.pieces) return;
    whole = entry.stretch_crcs[0];
    for (std::size_t i = 1; i < entry.pieces; ++i) {
      // crc32_combine needs the length of the block being appended: for 20 MiB, stretch 1 counts 8
      // MiB and stretch 2 counts min(8, 20 - 16) = 4 MiB.
      const std::uint64_t length = std::min(kPiece, entry.info->size - i * kPiece);
      whole = static_cast<std::uint32_t>(::crc32_combine(whole, entry.stretch_crcs[i], static_cast<z_off_t>(length)));
    }
  }
  if (whole != entry.info->crc32) decode(piece.first);
}

void ArchiveCheck::fail(std::size_t entry, CommandError error) {
  std::lock_guard lock(mutex_);
  // Keeping the lowest index makes the answer independent of which thread fails first.
  if (entry < first_failed_) {
    first_failed_ = entry;
    failure_ = std::move(error);
  }
}

void ArchiveCheck::work() {
  std::vector<char> buffer;
  for (;;) {
    Piece piece;
    {
      std::lock_guard lock(mutex_);
      // Past the first failure nothing can change the answer.
      if (next_ == pieces_.size() || pieces_[next_].first > first_failed_) {
        // Skipped pieces count as finished so that wait()'s predicate can still be met.
        finished_ += pieces_.size() - next_;
        next_ = pieces_.size();
        if (finished_ == pieces_.size()) done_.notify_all();
        return;
      }
      // Taken under the lock but checked outside it, so pieces run in parallel.
      piece = pieces_[next_++];
    }
    check_piece(piece, buffer);
    std::lock_guard lock(mutex_);
    if (++finished_ == pieces_.size()) done_.notify_all();
  }
}

Status ArchiveCheck::wait() {
  {
    std::lock_guard lock(mutex_);
    if (answer_) return *answer_;
  }
  // The caller works through pieces too, so the check finishes even if the runner's tasks never
  // start.
  work();
  std::unique_lock lock(mutex_);
  // Then it waits for pieces other threads took but have not finished.
  done_.wait(lock, [this] { return finished_ == pieces_.size(); });
  // Set only once; a later or concurrent wait() returns the same stored answer.
  if (!answer_) answer_ = failure_ ? Status(*failure_) : success();
  return *answer_;
}

}  // namespace brindlework
