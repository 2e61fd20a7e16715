#include "commands/packs/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "lib/system_calls.hpp"

namespace brindlework {

namespace {

CommandError io_error(int error) { return CommandError::io(std::generic_category().message(error)); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<RegularFileContent> read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer; the type is checked on
  // the opened descriptor, so the file cannot be swapped between the check and the read.
  FileDescriptor file(system_calls().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
  if (file.get() < 0) return io_error(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return io_error(errno);
  if (!S_ISREG(info.st_mode)) return RegularFileContent(RegularFileRefusal::NotRegular);
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return RegularFileContent(RegularFileRefusal::TooLarge);

  std::string content;
  content.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  // The file may grow after fstat; read at most one byte past the limit to notice that.
  while (filled <= limit) {
    if (filled == content.size()) content.resize(std::min(content.size() * 2, limit + 1));
    ssize_t count = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return io_error(errno);
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  if (filled > limit) return RegularFileContent(RegularFileRefusal::TooLarge);
  content.resize(filled);
  return RegularFileContent(std::move(content));
}

}  // namespace brindlework
