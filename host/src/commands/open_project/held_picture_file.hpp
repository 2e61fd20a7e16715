#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "lib/command_error.hpp"
#include "lib/invocation.hpp"

namespace brindlework {

// One picture's bytes in the held-picture file.
struct HeldRange {
  std::shared_ptr<const class HeldPictureFile> file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The pictures the page handed over, one after another in a file without a name (O_TMPFILE) in the
// cache folder: the kernel copies them into a save as it copies entries of the open archive, they
// cost the host no memory, and the file is gone when the program ends, however it ends. A picture
// let go of gives its space back (a hole punched where it lay). Safe from any thread.
class HeldPictureFile : public std::enable_shared_from_this<HeldPictureFile> {
 public:
  // Creates the file in `folder` (made when missing); an I/O error when it cannot.
  static Result<std::shared_ptr<HeldPictureFile>> create(const std::filesystem::path& folder);
  ~HeldPictureFile();
  HeldPictureFile(const HeldPictureFile&) = delete;
  HeldPictureFile& operator=(const HeldPictureFile&) = delete;

  Result<HeldRange> append(std::string_view bytes);
  Result<Bytes> read(const HeldRange& range) const;
  void release(const HeldRange& range) const;
  int descriptor() const { return fd_; }

 private:
  explicit HeldPictureFile(int fd) : fd_(fd) {}

  int fd_;
  std::mutex mutex_;
  std::uint64_t end_ = 0;  // where the next picture goes
};

}  // namespace brindlework
