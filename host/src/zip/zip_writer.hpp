#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_error.hpp"

namespace brindlework::zip {

enum class Compression { Stored, Deflate };

// Where the archive bytes go; the seam where tests inject failures. Failures are io("...") errors.
class OutputSink {
 public:
  virtual ~OutputSink();
  virtual Status write(const void* data, std::size_t size) = 0;
  // Everything written so far reaches durable storage.
  virtual Status flush() = 0;
  // Releases the underlying file; a sink that holds none has nothing to report.
  virtual Status close() { return success(); }
  // Appends `length` bytes of the open file `fd` from `offset` (read with pread, a piece at a time).
  // A file that ends before them fails with io("the file copied from ends N bytes before ...").
  virtual Status copy_from(int fd, std::uint64_t offset, std::uint64_t length);

  static constexpr std::size_t kCopyPiece = std::size_t{8} << 20;
};

// The data of an entry as it is to be stored: bytes at hand, or a range of an open file.
struct StoredPayload {
  std::string_view bytes;
  int fd = -1;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  std::uint64_t size() const { return fd >= 0 ? length : bytes.size(); }
};

// An open file descriptor, owned: every write (short writes retried), fsync and close is checked.
// The destructor closes a descriptor that close() has not, ignoring errors.
class FileSink : public OutputSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  // Creates or truncates `path` for writing (mode 0644 before the umask).
  static Result<std::unique_ptr<FileSink>> create(const std::filesystem::path& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  Status write(const void* data, std::size_t size) override;
  Status flush() override;  // fsync
  Status close() override;
  // In the kernel where it can (copy_file_range), so that no copy passes through our memory; through
  // our memory where the kernel cannot copy between the two files. Fails as OutputSink's.
  Status copy_from(int fd, std::uint64_t offset, std::uint64_t length) override;

 private:
  int fd_;
};

// Writes a zip archive entry by entry. Names are stored as given with the UTF-8 flag; each entry carries
// its Unix mode (made-by Unix) and a DOS time (1980-01-01 00:00 when outside the format's range).
// ZIP64 records are written only where a size, an offset or the entry count needs them.
// Errors: zip("...") for what the format cannot hold (a name over 65,535 bytes, a call after finish()),
// the sink's io("...") for every failed write and flush. After a failed write the archive is broken:
// later calls fail too.
class ZipWriter {
 public:
  explicit ZipWriter(std::unique_ptr<OutputSink> sink);

  // `modified` defaults to the current time; it is stored as UTC.
  Status add_entry(std::string_view name, std::string_view data, Compression compression,
                   std::uint32_t unix_mode = 0644,
                   std::optional<std::chrono::system_clock::time_point> modified = std::nullopt);
  // An entry whose data is already compressed by `method` (stored or deflate), copied from another
  // archive as it is stored there: `crc32` and `size` are those of the uncompressed data.
  Status add_copied_entry(std::string_view name, std::uint16_t method, std::uint32_t crc32, std::uint64_t size,
                          const StoredPayload& stored, std::uint32_t unix_mode = 0644,
                          std::optional<std::chrono::system_clock::time_point> modified = std::nullopt);
  // Central directory (with the ZIP64 end records when needed), then flush.
  Status finish();
  // Closes the sink (after finish(), or to give up on the archive).
  Status close();

  std::uint64_t bytes_written() const { return offset_; }
  std::size_t entry_count() const { return central_.size(); }

 private:
  struct CentralRecord {
    std::string name;
    std::uint16_t method;
    std::uint16_t dos_time;
    std::uint16_t dos_date;
    std::uint32_t crc32;
    std::uint64_t compressed_size;
    std::uint64_t size;
    std::uint64_t local_header_offset;
    std::uint32_t unix_mode;
  };

  Status emit(std::string_view bytes);
  Status check_name(std::string_view name) const;
  // Fills the record's name, time and mode, then writes the local header and the stored payload.
  Status write_entry(CentralRecord record, std::string_view name, const StoredPayload& payload, std::uint32_t unix_mode,
                     std::optional<std::chrono::system_clock::time_point> modified);

  std::unique_ptr<OutputSink> sink_;
  std::vector<CentralRecord> central_;
  std::uint64_t offset_ = 0;
  bool finished_ = false;
  bool broken_ = false;
};

}  // namespace brindlework::zip
