#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "commands/project_session/write_sessions.hpp"
#include "lib/command_error.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {

// Runs a task on some thread; the check hands its pieces to it.
using TaskRunner = std::function<void(std::function<void()>)>;

// The check of every entry's data of an open archive ("project.json", read at open, excepted),
// spread over threads in pieces: stored entries are read in large chunks straight from the file
// and their CRC-32 combined; an entry compressed another way (or one whose record looks wrong) is
// decoded whole, which answers the reader's own failure. Answers the failure of the first entry in
// directory order that fails, with the text reading that entry would give.
class ArchiveCheck {
 public:
  // Nothing to check: what this program just wrote.
  static std::shared_ptr<ArchiveCheck> passed();
  // Starts the check: `workers` tasks go to `run`, each taking pieces until none is left.
  static std::shared_ptr<ArchiveCheck> start(std::shared_ptr<const zip::ZipReader> reader, const ArchiveLimits& limits,
                                             const TaskRunner& run, std::size_t workers);

  // Helps with what is left, then waits for the pieces other threads hold; the same answer every time.
  Status wait();

  // The bytes one piece reads (a run of small entries, or a stretch of a large one), and the buffer
  // each thread reads them through.
  static constexpr std::uint64_t kPiece = std::uint64_t{8} << 20;
  static constexpr std::size_t kReadBuffer = std::size_t{1} << 20;

 private:
  // A run of whole small stored entries, a stretch of one large stored entry, or one entry that the
  // reader decodes.
  struct Piece {
    std::size_t first = 0;  // index in entries_
    std::size_t count = 1;
    std::uint64_t from = 0;  // within the data of a large entry
    std::uint64_t length = 0;
    bool decoded = false;
  };
  struct Entry {
    const zip::EntryInfo* info = nullptr;
    std::uint64_t data_offset = 0;  // large stored entries: found before they are split
    std::size_t pieces = 1;
    // Large stored entries: each stretch's CRC-32, combined once the last one is in.
    std::vector<std::uint32_t> stretch_crcs;
    std::size_t stretches_done = 0;
  };

  ArchiveCheck() = default;
  void plan();
  // Takes and checks pieces until none is left.
  void work();
  void check_piece(const Piece& piece, std::vector<char>& buffer);
  // The CRC-32 of `length` bytes of the file at `offset`, read a buffer at a time.
  Status crc_of_range(std::uint64_t offset, std::uint64_t length, std::vector<char>& buffer, std::uint32_t& crc) const;
  // Decodes the entry as opening a picture would, for the failure it answers.
  void decode(std::size_t entry);
  void fail(std::size_t entry, CommandError error);

  std::shared_ptr<const zip::ZipReader> reader_;
  ArchiveLimits limits_;
  std::vector<Entry> entries_;
  std::vector<Piece> pieces_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::size_t next_ = 0;      // the next piece to take
  std::size_t finished_ = 0;  // pieces checked
  std::size_t first_failed_ = SIZE_MAX;
  std::optional<CommandError> failure_;
  std::optional<Status> answer_;
};

}  // namespace brindlework
