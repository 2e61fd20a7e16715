/*
 * Supplies archive bytes through one positional read interface, backed either by an open regular
 * file or by a string in memory. open_file_source opens and checks the path, records the file's
 * size from fstat, and hands the descriptor to a FileSource that closes it on destruction.
 * memory_source wraps a string. read_range checks a range against size() before allocating, so an
 * out-of-range record is a zip error rather than an io failure inside read_at.
 */
#include "zip/byte_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include "lib/utf8.hpp"

namespace brindlework::zip {
namespace {

std::string system_message(int error) { return std::strerror(error); }

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}
  ~FileSource() override { ::close(fd_); }

  std::uint64_t size() const override { return size_; }
  int descriptor() const override { return fd_; }

  // pread may return fewer bytes than asked or be interrupted, so each partial read advances out,
  // offset and count, and EINTR retries the same position. pread leaves the descriptor's file
  // offset alone.
  Status read_at(std::uint64_t offset, char* out, std::size_t count) const override {
    while (count > 0) {
      const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
      if (got < 0) {
        if (errno == EINTR) continue;
        return CommandError::io("cannot read " + path_ + ": " + system_message(errno));
      }
      // The file shrank after it was opened.
      if (got == 0) return CommandError::io("unexpected end of file: " + path_);
      out += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return success();
  }

 private:
  int fd_;
  std::uint64_t size_;
  std::string path_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  Status read_at(std::uint64_t offset, char* out, std::size_t count) const override {
    // Written so the subtraction cannot wrap, because offset is checked against the size first.
    // With size 10, offset 8 and count 3, the check 3 > 2 fails.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
      return CommandError::io("read past the end of the archive data");
    }
    std::memcpy(out, bytes_.data() + offset, count);
    return success();
  }

 private:
  std::string bytes_;
};

}  // namespace

Result<std::shared_ptr<const ByteSource>> open_file_source(const std::filesystem::path& path) {
  const std::string shown = clip_for_message(path.string());
  int fd;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; it is refused below as not a regular file.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return CommandError::io("cannot open " + shown + ": " + system_message(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    return CommandError::io("cannot read " + shown + ": " + system_message(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return CommandError::io("not a regular file: " + shown);
  }
  // The size is fixed when the file is opened. If the file shrinks later, read_at reports an
  // end-of-file error.
  return std::shared_ptr<const ByteSource>(
      std::make_shared<FileSource>(fd, static_cast<std::uint64_t>(info.st_size), shown));
}

std::shared_ptr<const ByteSource> memory_source(std::string bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

Result<std::string> read_range(const ByteSource& source, std::uint64_t offset, std::uint64_t count) {
  if (offset > source.size() || count > source.size() - offset) {
    return CommandError::zip("invalid zip archive: a record lies past the end of the file");
  }
  std::string out(static_cast<std::size_t>(count), '\0');
  if (auto read = source.read_at(offset, out.data(), out.size()); !read) return read.error();
  return out;
}

}  // namespace brindlework::zip
