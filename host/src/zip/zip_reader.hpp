#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/command_error.hpp"

namespace brindlework::zip {

using Bytes = std::string;

// Method numbers as stored in the directory.
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kMethodDeflate64 = 9;
inline constexpr std::uint16_t kMethodBzip2 = 12;
inline constexpr std::uint16_t kMethodLzma = 14;
inline constexpr std::uint16_t kMethodZstdLegacy = 20;
inline constexpr std::uint16_t kMethodZstd = 93;
inline constexpr std::uint16_t kMethodXz = 95;

// One central-directory record. Sizes and CRC come from the directory (ZIP64 extra field applied);
// local headers may legitimately hold zeros there (data descriptors).
struct EntryInfo {
  // UTF-8: taken as stored when the UTF-8 flag is set (invalid UTF-8 is refused), and without the flag
  // kept as stored when it is valid UTF-8 (what most Unix tools write), otherwise decoded from CP437.
  std::string name;
  std::uint16_t method = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;  // declared uncompressed size
  std::uint32_t crc32 = 0;
  bool encrypted = false;     // flag bit 0, or the AES method 99
  bool is_directory = false;  // the name ends with "/"
  // File type and permission bits when the archive was made on Unix or macOS, else 0.
  std::uint32_t unix_mode = 0;
  std::uint64_t local_header_offset = 0;
  std::uint16_t flags = 0;  // general-purpose bit flags

  bool is_symlink() const { return (unix_mode & 0170000u) == 0120000u; }
};

struct ReaderLimits {
  // Checked against the end-of-directory count before the directory itself is parsed.
  std::uint64_t max_entries = 0;
  // What to answer when there are more; the zip module's own text when absent.
  std::optional<CommandError> too_many_entries;
};

// Where the archive bytes come from: a file read with pread, or bytes in memory.
class ByteSource;

// Reads a zip archive: the central directory once (ZIP64 aware, multi-disk refused), then entries on
// demand. Error texts (the kind prefix is added by CommandError::text()):
//   - the file cannot be opened or read: io("...system message...")
//   - structure: zip("invalid zip archive: ...")
//   - more than max_entries: limits.too_many_entries, or zip("too many entries in archive: N")
//   - two records with one name: invalid_archive("duplicate entry: NAME")
//   - encrypted entry: zip("encrypted entries are not supported: NAME")
//   - unknown method: zip("compression method N is not supported: NAME")
//   - corrupt data, size or CRC-32 differing from the directory (found while reading the data):
//     io("invalid compressed data (REASON): NAME"), io("invalid entry data (...): NAME")
// Structural and data texts contain "invalid"; refused features contain "not supported".
// A reader is cheap to copy (the source is shared) and its const methods may run on several threads.
class ZipReader {
 public:
  static Result<ZipReader> open(const std::filesystem::path& path, ReaderLimits limits);
  // The same over bytes already in memory (tests, fuzzing).
  static Result<ZipReader> open_bytes(Bytes data, ReaderLimits limits);

  // In directory order.
  const std::vector<EntryInfo>& entries() const { return entries_; }
  // By exact name; nullptr when absent.
  const EntryInfo* find(std::string_view name) const;

  // "Opens" an entry without decoding it: the local header must be there and agree with the directory,
  // and the entry must be neither encrypted nor of an unknown method. Zip errors. read() runs it first.
  Status check_entry(const EntryInfo& entry) const;

  // Decodes one entry. At most limit + 1 bytes are ever produced, whatever the entry declares; an entry
  // larger than `limit` (declared or actual) fails with `too_large`, or with zip("entry is larger than
  // LIMIT bytes: NAME") when that is absent. The result must match the directory's size and CRC-32.
  Result<Bytes> read(const EntryInfo& entry, std::uint64_t limit,
                     std::optional<CommandError> too_large = std::nullopt) const;
  // The same, decoded into `out`, which must hold at least the declared size plus one byte; answers
  // the entry's size. Fails exactly as read() does.
  Result<std::size_t> read_into(const EntryInfo& entry, std::uint64_t limit, std::span<char> out,
                                std::optional<CommandError> too_large = std::nullopt) const;
  // The entry's data as stored (still compressed), after the checks of check_entry(); at most
  // `limit` bytes of it, else zip("entry is larger than LIMIT bytes: NAME"). Nothing is decoded
  // or checked against the CRC-32: that is for a copy into another archive, which keeps it.
  Result<Bytes> read_stored(const EntryInfo& entry, std::uint64_t limit) const;

  // Where read_stored() would read: the offset of the stored data in the archive (its length is the
  // compressed size), checked to lie inside it.
  Result<std::uint64_t> stored_offset(const EntryInfo& entry) const;

  // The open file the archive is read from, or -1 when it is in memory.
  int descriptor() const;

 private:
  ZipReader(std::shared_ptr<const ByteSource> source, std::vector<EntryInfo> entries, std::uint64_t directory_offset);
  static Result<ZipReader> from_source(std::shared_ptr<const ByteSource> source, const ReaderLimits& limits);
  // Checks the local header and answers where the entry's data begins.
  Result<std::uint64_t> data_offset(const EntryInfo& entry) const;
  // check_entry() that answers the data offset.
  Result<std::uint64_t> open_entry(const EntryInfo& entry) const;

  std::shared_ptr<const ByteSource> source_;
  std::vector<EntryInfo> entries_;
  std::unordered_map<std::string, std::size_t> by_name_;
  std::uint64_t directory_offset_;  // entries' data lies before it
};

}  // namespace brindlework::zip
