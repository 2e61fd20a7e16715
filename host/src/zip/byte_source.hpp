#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "lib/command_error.hpp"

namespace brindlework::zip {

// Random access to the archive's bytes. Reads are positional and leave no state behind, so one
// source serves several threads.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Exactly `count` bytes at `offset`; the caller has checked the range against size().
  virtual Status read_at(std::uint64_t offset, char* out, std::size_t count) const = 0;
  // The open file read from, or -1 for bytes in memory.
  virtual int descriptor() const { return -1; }
};

Result<std::shared_ptr<const ByteSource>> open_file_source(const std::filesystem::path& path);
std::shared_ptr<const ByteSource> memory_source(std::string bytes);

// Reads a range as a string, checking it lies inside the source.
Result<std::string> read_range(const ByteSource& source, std::uint64_t offset, std::uint64_t count);

}  // namespace brindlework::zip
