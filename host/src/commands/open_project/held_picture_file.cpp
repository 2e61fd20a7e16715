/*
 * Keeps picture bytes in a file with no name, each picture at a page-aligned offset. The offset is
 * reserved under mutex_, and the bytes are written and read with pwrite and pread outside it, so
 * threads work on disjoint ranges of one descriptor. append() hands back a HeldRange that read()
 * and release() take. release() rounds the length as append() reserved it and punches out that
 * slot.
 */
#include "commands/open_project/held_picture_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// Reads errno, so it must be called before anything else can change it.
CommandError system_error(const std::string& what) { return CommandError::io(what + ": " + std::strerror(errno)); }

// Where pictures start: page-aligned, so that releasing one punches whole pages.
constexpr std::uint64_t kAlignment = 4096;

}  // namespace

Result<std::shared_ptr<HeldPictureFile>> HeldPictureFile::create(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return CommandError::io("cannot create " + clip_for_message(folder.string()) + ": " + error.message());
  int fd;
  // Retried when a signal interrupts the open.
  do {
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without nameless files: a named one, unlinked at once.
    std::string name = (folder / "held-XXXXXX").string();
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Unlinked at once: the open descriptor keeps the file alive, and the file disappears when the
    // descriptor closes.
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) return system_error("cannot create the held-picture file in " + clip_for_message(folder.string()));
  // Built with new rather than make_shared, since the constructor is private.
  return std::shared_ptr<HeldPictureFile>(new HeldPictureFile(fd));
}

HeldPictureFile::~HeldPictureFile() { ::close(fd_); }

Result<HeldRange> HeldPictureFile::append(std::string_view bytes) {
  std::uint64_t offset;
  {
    std::lock_guard lock(mutex_);
    offset = end_;
    // The reservation rounds up to 4096: 5000 bytes reserve 8192, and 0 bytes reserve nothing, so
    // the next picture starts at the same offset.
    end_ += (bytes.size() + kAlignment - 1) / kAlignment * kAlignment;
  }
  std::uint64_t done = 0;
  while (done < bytes.size()) {
    // Written outside the lock; a short write is continued from where it stopped.
    const ssize_t written = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const int code = errno;
      // The slot is punched out, but end_ is not moved back, so the slot is never reused. errno is
      // restored after release so the message names the write's failure.
      release({shared_from_this(), offset, bytes.size()});
      errno = code;
      return system_error("cannot hold the picture");
    }
    done += static_cast<std::uint64_t>(written);
  }
  return HeldRange{shared_from_this(), offset, bytes.size()};
}

Result<Bytes> HeldPictureFile::read(const HeldRange& range) const {
  Bytes bytes(static_cast<std::size_t>(range.length), '\0');
  std::uint64_t done = 0;
  while (done < range.length) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, range.length - done, static_cast<off_t>(range.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_error("cannot read a held picture");
    if (got == 0) return CommandError::io("cannot read a held picture: unexpected end of file");
    done += static_cast<std::uint64_t>(got);
  }
  return bytes;
}

void HeldPictureFile::release(const HeldRange& range) const {
  // Same rounding as append, so the hole covers the whole slot: a 5000-byte picture punches 8192
  // bytes.
  const std::uint64_t length = (range.length + kAlignment - 1) / kAlignment * kAlignment;
  if (length == 0) return;
  // Space comes back where the file system can punch holes; elsewhere it stays until the program ends.
  (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(range.offset),
                    static_cast<off_t>(length));
}

}  // namespace brindlework
