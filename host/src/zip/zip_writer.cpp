/*
 * Writes a zip archive in one pass to an OutputSink. Each add call writes a local header and its
 * data at once and keeps a CentralRecord. finish() then appends the central directory, ZIP64 end
 * records when counts, sizes or offsets outgrow the classic fields, and the end record. offset_
 * counts the bytes emitted so far and becomes each entry's local header offset and the directory
 * offset. A failed write sets broken_, and from then on adds and finish are refused. finish sets
 * finished_, and close() only closes the sink. FileSink writes to a descriptor and copies ranges
 * with copy_file_range, falling back to the pread loop in OutputSink::copy_from.
 */
#include "zip/zip_writer.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "lib/system_calls.hpp"
#include "zip/zip_format.hpp"
#include "zip/zip_names.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework::zip {
namespace {

using format::put_u16;
using format::put_u32;
using format::put_u64;

// The Unix host in the high byte is what makes a reader take the external attributes' upper half
// as a Unix mode.
constexpr std::uint16_t kVersionMadeBy = (format::kHostUnix << 8) | 63;
constexpr std::uint16_t kVersionStored = 10;
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kRegularFile = 0100000;
constexpr std::uint32_t kDirectory = 0040000;
constexpr std::uint32_t kDosDirectory = 0x10;

// The "version needed to extract" of one entry, the same in its local and central headers.
std::uint16_t version_needed(std::uint16_t method, bool zip64) {
  // A ZIP64 entry needs kVersionZip64 whatever its method; otherwise only deflate raises the
  // version above that of stored.
  if (zip64) return kVersionZip64;
  return method == kMethodDeflate ? kVersionDeflate : kVersionStored;
}

CommandError system_error(const char* what) {
  return CommandError::io(std::string(what) + ": " + std::strerror(errno));
}

struct DosTime {
  std::uint16_t time;
  std::uint16_t date;
};

// DOS dates count years from 1980 in seven bits and seconds in two-second steps.
DosTime to_dos_time(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss time{floor<seconds>(when - day)};
  const int year = static_cast<int>(date.year());
  // Years outside 1980 to 2107 do not fit the seven year bits. They are written as date (1 << 5) |
  // 1: year offset 0, month 1, day 1, at time 0.
  if (year < 1980 || year > 2107) return {0, (1 << 5) | 1};
  // 14:37:09 gives 14 << 11 | 37 << 5 | 9 / 2 = 28,672 + 1,184 + 4 = 29,860; the odd second is
  // dropped.
  return {
      static_cast<std::uint16_t>(time.hours().count() << 11 | time.minutes().count() << 5 | time.seconds().count() / 2),
      static_cast<std::uint16_t>((year - 1980) << 9 | static_cast<unsigned>(date.month()) << 5 |
                                 static_cast<unsigned>(date.day()))};
}

Result<std::string> deflate_data(std::string_view data) {
  z_stream stream{};
  // A negative window size makes zlib produce raw deflate without its own header or checksum, the
  // form zip entries store.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return CommandError::zip("cannot start the deflate encoder");
  }
  std::string out;
  // The buffer starts at zlib's worst-case bound for the input. The loop still grows it if that is
  // not enough.
  out.resize(static_cast<std::size_t>(deflateBound(&stream, static_cast<uLong>(data.size()))));
  // Each call is capped at 1 GiB of input and of output room, because avail_in and avail_out are
  // uInt.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  std::size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const std::size_t chunk = std::min(data.size(), kStep);
    // data shrinks by what zlib consumed, so next_in is pointed at the new front on every pass.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(chunk);
    // The buffer is doubled once fewer than 64 bytes of room remain, so each call gets output
    // space.
    if (out.size() - produced < 64) out.resize(out.size() * 2 + 64);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(std::min(out.size() - produced, kStep));
    const std::size_t room = stream.avail_out;
    // Z_FINISH is passed only once the rest of the input fits in one chunk. For an empty input,
    // that is the first call.
    rc = deflate(&stream, chunk == data.size() ? Z_FINISH : Z_NO_FLUSH);
    data.remove_prefix(chunk - stream.avail_in);
    produced += room - stream.avail_out;
    // Z_BUF_ERROR only means no progress this round; the loop goes on with more room.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&stream);
      return CommandError::zip("deflate failed");
    }
  }
  deflateEnd(&stream);
  // Trims the buffer to the bytes actually produced.
  out.resize(produced);
  return out;
}

}  // namespace

OutputSink::~OutputSink() = default;

Result<std::unique_ptr<FileSink>> FileSink::create(const std::filesystem::path& path) {
  int fd;
  do {
    // Retried while interrupted. The file is truncated if it exists, and the 0644 mode is subject
    // to the process umask.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return CommandError::io("cannot create " + path.string() + ": " + std::strerror(errno));
  return std::make_unique<FileSink>(fd);
}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

// write() may take fewer bytes than asked, so the loop resumes from where the last call stopped.
Status FileSink::write(const void* data, std::size_t size) {
  if (fd_ < 0) return CommandError::io("write to a closed file");
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_error("write failed");
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return success();
}

namespace {

CommandError source_ended_early(std::uint64_t missing) {
  return CommandError::io("the file copied from ends " + std::to_string(missing) + " bytes before the data to copy");
}

}  // namespace

Status OutputSink::copy_from(int fd, std::uint64_t offset, std::uint64_t length) {
  // Large pieces: the copy is bound by the disk, not by calls.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyPiece)));
  while (length > 0) {
    const ssize_t got =
        ::pread(fd, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_error("read failed");
    // A zero-byte read means the source ended with `length` bytes still to copy.
    if (got == 0) return source_ended_early(length);
    if (auto written = write(buffer.data(), static_cast<std::size_t>(got)); !written) return written;
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return success();
}

Status FileSink::copy_from(int fd, std::uint64_t offset, std::uint64_t length) {
  if (fd_ < 0) return CommandError::io("write to a closed file");
  auto from = static_cast<off_t>(offset);
  while (length > 0) {
    // At most 1 GiB a call; the kernel may move less, and the loop goes on from there.
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 30));
    // Passing &from lets the kernel advance the source position. The destination uses its own file
    // position, which keeps it in step with write().
    const ssize_t copied = system_calls().copy_file_range(fd, &from, fd_, nullptr, step, 0);
    if (copied < 0 && errno == EINTR) continue;
    // Zero bytes copied means the source file ended before the range did.
    if (copied == 0) return source_ended_early(length);
    if (copied < 0) {
      // Not between these files (other file systems, an old kernel, a file system that refuses):
      // the rest through our memory. The destination's position is where the kernel left it.
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
        // Resumes from `from`, which the kernel has advanced past everything already copied, with
        // the remaining length.
        return OutputSink::copy_from(fd, static_cast<std::uint64_t>(from), length);
      }
      return system_error("copy failed");
    }
    length -= static_cast<std::uint64_t>(copied);
  }
  return success();
}

Status FileSink::flush() {
  if (fd_ < 0) return CommandError::io("flush of a closed file");
  // fsync, so that finish() only succeeds once the data has reached the disk.
  if (::fsync(fd_) != 0) return system_error("fsync failed");
  return success();
}

Status FileSink::close() {
  if (fd_ < 0) return success();
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error, so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) return system_error("close failed");
  return success();
}

ZipWriter::ZipWriter(std::unique_ptr<OutputSink> sink) : sink_(std::move(sink)) {}

// offset_ advances only after a successful write. A failure marks the writer broken, because the
// bytes on disk no longer match offset_.
Status ZipWriter::emit(std::string_view bytes) {
  if (auto written = sink_->write(bytes.data(), bytes.size()); !written) {
    broken_ = true;
    return written;
  }
  offset_ += bytes.size();
  return success();
}

Status ZipWriter::check_name(std::string_view name) const {
  if (broken_) return CommandError::zip("the archive is unusable after an earlier write failure");
  if (finished_) return CommandError::zip("the archive is already finished");
  // The name length has to fit the 16-bit field of both headers.
  if (name.size() > format::kMax16) return CommandError::zip("entry name is longer than 65535 bytes");
  if (!is_utf8(name)) return CommandError::zip("entry name is not valid UTF-8");
  return success();
}

Status ZipWriter::add_entry(std::string_view name, std::string_view data, Compression compression,
                            std::uint32_t unix_mode, std::optional<std::chrono::system_clock::time_point> modified) {
  if (auto checked = check_name(name); !checked) return checked;
  CentralRecord record;
  // CRC-32 and size describe the uncompressed data and are taken before compressing.
  record.crc32 = format::crc32_of(data);
  record.size = data.size();
  std::string deflated;
  std::string_view payload = data;
  if (compression == Compression::Deflate) {
    auto compressed = deflate_data(data);
    if (!compressed) return compressed.error();
    deflated = std::move(*compressed);
    payload = deflated;
    record.method = kMethodDeflate;
  } else {
    record.method = kMethodStored;
  }
  return write_entry(std::move(record), name, StoredPayload{payload}, unix_mode, modified);
}

Status ZipWriter::add_copied_entry(std::string_view name, std::uint16_t method, std::uint32_t crc32, std::uint64_t size,
                                   const StoredPayload& stored, std::uint32_t unix_mode,
                                   std::optional<std::chrono::system_clock::time_point> modified) {
  if (auto checked = check_name(name); !checked) return checked;
  // Only stored and deflate entries can be copied; anything else is refused before a byte is
  // written.
  if (method != kMethodStored && method != kMethodDeflate) {
    return CommandError::zip("compression method " + std::to_string(method) +
                             " cannot be copied: " + std::string(name));
  }
  // For a stored entry the data is the content, so its length must equal the declared size.
  if (method == kMethodStored && stored.size() != size) {
    return CommandError::zip("a stored entry's size differs from its data: " + std::string(name));
  }
  CentralRecord record;
  record.crc32 = crc32;
  record.size = size;
  record.method = method;
  return write_entry(std::move(record), name, stored, unix_mode, modified);
}

Status ZipWriter::write_entry(CentralRecord record, std::string_view name, const StoredPayload& payload,
                              std::uint32_t unix_mode, std::optional<std::chrono::system_clock::time_point> modified) {
  record.name = std::string(name);
  // The entry begins at the current end of output, which the central record later points to.
  record.local_header_offset = offset_;
  const DosTime when = to_dos_time(modified.value_or(std::chrono::system_clock::now()));
  record.dos_time = when.time;
  record.dos_date = when.date;
  const bool is_directory = !name.empty() && name.back() == '/';
  // A mode without type bits gets one: 0644 becomes 0100644, or 040644 for a name ending in "/".
  record.unix_mode = (unix_mode & kTypeMask) != 0 ? unix_mode : unix_mode | (is_directory ? kDirectory : kRegularFile);
  record.compressed_size = payload.size();

  // The test uses >= so that a size exactly equal to kMax32, the marker value, also goes through
  // ZIP64.
  const bool zip64 = record.size >= format::kMax32 || record.compressed_size >= format::kMax32;
  std::string header;
  header.reserve(format::kLocalHeaderSize + name.size() + 20);
  put_u32(header, format::kLocalHeaderSignature);
  put_u16(header, version_needed(record.method, zip64));
  put_u16(header, format::kFlagUtf8);
  put_u16(header, record.method);
  put_u16(header, record.dos_time);
  put_u16(header, record.dos_date);
  put_u32(header, record.crc32);
  put_u32(header, zip64 ? format::kMax32 : static_cast<std::uint32_t>(record.compressed_size));
  put_u32(header, zip64 ? format::kMax32 : static_cast<std::uint32_t>(record.size));
  put_u16(header, static_cast<std::uint16_t>(name.size()));
  // 20 = the 4-byte block header + two 8-byte values. The local block always carries both sizes,
  // size first, in the order apply_zip64_extra reads them.
  put_u16(header, zip64 ? 20 : 0);
  header.append(name);
  if (zip64) {
    put_u16(header, format::kZip64ExtraId);
    put_u16(header, 16);
    put_u64(header, record.size);
    put_u64(header, record.compressed_size);
  }
  if (auto written = emit(header); !written) return written;
  if (payload.fd >= 0) {
    // A copy bypasses emit(), so the broken flag and offset_ are updated here by hand.
    if (auto copied = sink_->copy_from(payload.fd, payload.offset, payload.length); !copied) {
      broken_ = true;
      return copied;
    }
    offset_ += payload.length;
  } else if (auto written = emit(payload.bytes); !written) {
    return written;
  }
  // The record is kept only once its data is written, so a failed entry never reaches the
  // directory.
  central_.push_back(std::move(record));
  return success();
}

Status ZipWriter::finish() {
  if (broken_) return CommandError::zip("the archive is unusable after an earlier write failure");
  if (finished_) return CommandError::zip("the archive is already finished");

  const std::uint64_t directory_offset = offset_;
  std::string directory;
  for (const CentralRecord& record : central_) {
    const bool big_size = record.size >= format::kMax32;
    const bool big_compressed = record.compressed_size >= format::kMax32;
    const bool big_offset = record.local_header_offset >= format::kMax32;
    // 4 bytes of block header plus 8 per saturated field; a large offset alone gives 12.
    const std::uint16_t extra_length =
        (big_size || big_compressed || big_offset)
            ? static_cast<std::uint16_t>(4 + 8 * (big_size + big_compressed + big_offset))
            : 0;
    const bool zip64 = extra_length != 0;
    put_u32(directory, format::kCentralHeaderSignature);
    put_u16(directory, kVersionMadeBy);
    put_u16(directory, version_needed(record.method, zip64));
    put_u16(directory, format::kFlagUtf8);
    put_u16(directory, record.method);
    put_u16(directory, record.dos_time);
    put_u16(directory, record.dos_date);
    put_u32(directory, record.crc32);
    put_u32(directory, big_compressed ? format::kMax32 : static_cast<std::uint32_t>(record.compressed_size));
    put_u32(directory, big_size ? format::kMax32 : static_cast<std::uint32_t>(record.size));
    put_u16(directory, static_cast<std::uint16_t>(record.name.size()));
    put_u16(directory, extra_length);
    put_u16(directory, 0);  // comment
    put_u16(directory, 0);  // disk
    put_u16(directory, 0);  // internal attributes
    const bool is_directory = (record.unix_mode & kTypeMask) == kDirectory;
    // The Unix mode fills the upper 16 bits; directories also get the DOS directory bit in the low
    // byte.
    put_u32(directory, record.unix_mode << 16 | (is_directory ? kDosDirectory : 0));
    put_u32(directory, big_offset ? format::kMax32 : static_cast<std::uint32_t>(record.local_header_offset));
    directory.append(record.name);
    if (zip64) {
      put_u16(directory, format::kZip64ExtraId);
      put_u16(directory, static_cast<std::uint16_t>(extra_length - 4));
      if (big_size) put_u64(directory, record.size);
      if (big_compressed) put_u64(directory, record.compressed_size);
      if (big_offset) put_u64(directory, record.local_header_offset);
    }
    // Keep memory flat for archives with very many entries.
    if (directory.size() >= (std::size_t{1} << 20)) {
      if (auto written = emit(directory); !written) return written;
      directory.clear();
    }
  }
  if (auto written = emit(directory); !written) return written;
  // Measured from offset_, so it counts every chunk emitted in the loop.
  const std::uint64_t directory_size = offset_ - directory_offset;
  const std::uint64_t count = central_.size();

  std::string end;
  // Counts, sizes and offsets at or above the 16- and 32-bit maximums need the ZIP64 records,
  // because those values are the markers.
  const bool zip64_end =
      count >= format::kMax16 || directory_size >= format::kMax32 || directory_offset >= format::kMax32;
  if (zip64_end) {
    // The locator written below points at this position.
    const std::uint64_t record_offset = offset_;
    put_u32(end, format::kZip64EndSignature);
    // The stored record size leaves out the 4-byte signature and this 8-byte field itself: 56 - 12
    // = 44.
    put_u64(end, format::kZip64EndSize - 12);
    put_u16(end, kVersionMadeBy);
    put_u16(end, kVersionZip64);
    put_u32(end, 0);
    put_u32(end, 0);
    put_u64(end, count);
    put_u64(end, count);
    put_u64(end, directory_size);
    put_u64(end, directory_offset);
    put_u32(end, format::kZip64LocatorSignature);
    put_u32(end, 0);
    put_u64(end, record_offset);
    // Total disk count of 1, which the reader accepts.
    put_u32(end, 1);
  }
  put_u32(end, format::kEndSignature);
  put_u16(end, 0);
  put_u16(end, 0);
  // With ZIP64 end records the classic fields are saturated, and readers take the real values from
  // the ZIP64 record.
  put_u16(end, static_cast<std::uint16_t>(std::min<std::uint64_t>(count, format::kMax16)));
  put_u16(end, static_cast<std::uint16_t>(std::min<std::uint64_t>(count, format::kMax16)));
  put_u32(end, static_cast<std::uint32_t>(std::min<std::uint64_t>(directory_size, format::kMax32)));
  put_u32(end, static_cast<std::uint32_t>(std::min<std::uint64_t>(directory_offset, format::kMax32)));
  put_u16(end, 0);
  if (auto written = emit(end); !written) return written;
  // The archive is marked finished only after the sink has flushed. A flush failure breaks the
  // writer like a failed write.
  if (auto flushed = sink_->flush(); !flushed) {
    broken_ = true;
    return flushed;
  }
  finished_ = true;
  return success();
}

// Closes the sink whether or not finish() ran or succeeded.
Status ZipWriter::close() { return sink_->close(); }

}  // namespace brindlework::zip
