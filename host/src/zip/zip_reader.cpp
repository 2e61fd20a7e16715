/*
 * Parses a zip archive's central directory into EntryInfo records, then reads entries through
 * their local headers. find_directory_end scans the file tail for the end record and, when a ZIP64
 * locator precedes it, takes the 64-bit values instead. from_source bounds the directory inside
 * the file, parses every record, fills saturated fields through apply_zip64_extra and refuses
 * duplicate names. Every entry access goes through open_entry: data_offset checks the local header
 * against the directory, then encrypted or unsupported methods are refused. read and read_into
 * decode into a bounded OutputBuffer and verify size and CRC-32, while read_stored and
 * stored_offset hand out the raw compressed bytes or their position.
 */
#include "zip/zip_reader.hpp"

#include <algorithm>
#include <cstring>

#include "lib/utf8.hpp"
#include "zip/byte_source.hpp"
#include "zip/codecs.hpp"
#include "zip/entry_stream.hpp"
#include "zip/zip_format.hpp"
#include "zip/zip_names.hpp"

namespace brindlework::zip {
namespace {

using format::FieldReader;

// The shared prefix that puts "invalid" in every structural error text.
CommandError invalid(const std::string& what) { return CommandError::zip("invalid zip archive: " + what); }

struct DirectoryEnd {
  // entries, size and offset start from the 16- and 32-bit end record and are overwritten by the
  // ZIP64 record when a locator is found.
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t record_offset = 0;  // where the end records begin; the directory lies before
};

// The end-of-directory record sits in the last 22 + 65,535 bytes (its comment is at most that long).
// The last signature whose comment fits is taken.
Result<DirectoryEnd> find_directory_end(const ByteSource& source) {
  const std::uint64_t size = source.size();
  if (size < format::kEndSize) return invalid("end of central directory not found");
  // For a 1,000-byte file the tail is the whole file; for a larger one it is the last 65,557
  // bytes, an end record plus the longest possible comment.
  const std::uint64_t tail_size = std::min<std::uint64_t>(size, format::kEndSize + format::kMaxCommentSize);
  auto tail = read_range(source, size - tail_size, tail_size);
  if (!tail) return tail.error();
  const std::string_view bytes = *tail;

  std::size_t found = std::string_view::npos;
  // The first candidate is the last position where a whole 22-byte record still fits, and the loop
  // walks back to 0. For a tail of exactly 22 bytes, pos 0 is the only candidate.
  for (std::size_t pos = bytes.size() - format::kEndSize + 1; pos-- > 0;) {
    FieldReader candidate(bytes.substr(pos));
    if (candidate.u32() != format::kEndSignature) continue;
    // Steps over the disk numbers, both counts, the size and the offset (2+2+2+2+4+4 = 16) to land
    // on the comment length at byte 20.
    candidate.skip(16);
    // The comment must end inside the tail. A stray signature whose claimed comment would run past
    // the end of the file is passed over and the search goes on toward the front.
    if (pos + format::kEndSize + candidate.u16() <= bytes.size()) {
      found = pos;
      break;
    }
  }
  if (found == std::string_view::npos) return invalid("end of central directory not found");

  FieldReader end(bytes.substr(found));
  end.skip(4);
  const std::uint16_t disk = end.u16();
  const std::uint16_t directory_disk = end.u16();
  const std::uint16_t disk_entries = end.u16();
  const std::uint16_t total_entries = end.u16();
  const std::uint32_t directory_size = end.u32();
  const std::uint32_t directory_offset = end.u32();

  DirectoryEnd result;
  result.entries = total_entries;
  result.size = directory_size;
  result.offset = directory_offset;
  // Turns the tail-relative position into a file offset: size 1,000, tail 1,000 and found 978 give
  // 978.
  result.record_offset = size - tail_size + found;

  // A ZIP64 locator right before the record points at the ZIP64 end record, whose values replace the
  // 16- and 32-bit ones.
  if (result.record_offset >= format::kZip64LocatorSize) {
    auto locator_bytes =
        read_range(source, result.record_offset - format::kZip64LocatorSize, format::kZip64LocatorSize);
    if (!locator_bytes) return locator_bytes.error();
    FieldReader locator(*locator_bytes);
    if (locator.u32() == format::kZip64LocatorSignature) {
      const std::uint32_t zip64_disk = locator.u32();
      const std::uint64_t zip64_offset = locator.u64();
      const std::uint32_t disk_count = locator.u32();
      // Only a single-disk archive is accepted: the ZIP64 record must be on disk 0 and the disk
      // count at most 1 (0 is let through as well).
      if (zip64_disk != 0 || disk_count > 1) return invalid("archives split over several disks cannot be read");
      // The 56-byte ZIP64 record must end no later than the locator begins. The test is split into
      // two comparisons so neither subtraction can underflow.
      if (zip64_offset > result.record_offset - format::kZip64LocatorSize ||
          result.record_offset - format::kZip64LocatorSize - zip64_offset < format::kZip64EndSize) {
        return invalid("zip64 end of central directory lies outside the file");
      }
      auto record_bytes = read_range(source, zip64_offset, format::kZip64EndSize);
      if (!record_bytes) return record_bytes.error();
      FieldReader record(*record_bytes);
      if (record.u32() != format::kZip64EndSignature) return invalid("zip64 end of central directory not found");
      // 12 bytes: the 8-byte record size and the two 2-byte version fields.
      record.skip(8 + 2 + 2);  // record size, versions
      const std::uint32_t disk64 = record.u32();
      const std::uint32_t directory_disk64 = record.u32();
      const std::uint64_t disk_entries64 = record.u64();
      result.entries = record.u64();
      result.size = record.u64();
      result.offset = record.u64();
      // From here on the ZIP64 record's position bounds the directory, which must end before it
      // rather than before the classic record.
      result.record_offset = zip64_offset;
      // The classic disk checks below are replaced by these 64-bit ones when a locator exists, so
      // only one set of checks runs.
      if (disk64 != 0 || directory_disk64 != 0 || disk_entries64 != result.entries) {
        return invalid("archives split over several disks cannot be read");
      }
      return result;
    }
  }
  // Reached only without a ZIP64 locator; per-disk and total counts must agree for a single-disk
  // archive.
  if (disk != 0 || directory_disk != 0 || disk_entries != total_entries) {
    return invalid("archives split over several disks cannot be read");
  }
  return result;
}

// Values the 32-bit fields hold as 0xFFFFFFFF live in the ZIP64 extra field, in this order.
struct Zip64Fields {
  // Pointers let one routine fill either an EntryInfo's fields or a local header's local
  // variables.
  std::uint64_t* size;
  std::uint64_t* compressed_size;
  std::uint64_t* offset;  // nullptr in local headers
};

// Walks the id/length blocks of an extra field to the first ZIP64 block, then reads only the
// values whose 32-bit fields were saturated, in size, compressed size, offset order. When only the
// offset was saturated, the block's first 8 bytes are the offset. Answers false when a block
// overruns the field or the ZIP64 block is too short for what is needed.
bool apply_zip64_extra(std::string_view extra, bool need_size, bool need_compressed, bool need_offset,
                       Zip64Fields fields) {
  FieldReader reader(extra);
  // Fewer than 4 trailing bytes cannot hold a block header and are ignored.
  while (reader.remaining() >= 4) {
    const std::uint16_t id = reader.u16();
    const std::uint16_t length = reader.u16();
    std::string_view body = reader.bytes(length);
    if (!reader.ok()) return false;
    if (id != format::kZip64ExtraId) continue;
    FieldReader values(body);
    if (need_size) *fields.size = values.u64();
    if (need_compressed) *fields.compressed_size = values.u64();
    // Local headers pass a null offset, so an offset is never read there even when asked for; it
    // comes last, so skipping it shifts nothing.
    if (need_offset && fields.offset != nullptr) *fields.offset = values.u64();
    return values.ok();
  }
  // No ZIP64 block: success only when no value had to come from one.
  return !(need_size || need_compressed || need_offset);
}

}  // namespace

// Builds the name index. from_source has already refused duplicates, so every entry gets its own
// slot and find() returns the matching one.
ZipReader::ZipReader(std::shared_ptr<const ByteSource> source, std::vector<EntryInfo> entries,
                     std::uint64_t directory_offset)
    : source_(std::move(source)), entries_(std::move(entries)), directory_offset_(directory_offset) {
  by_name_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) by_name_.emplace(entries_[i].name, i);
}

Result<ZipReader> ZipReader::open(const std::filesystem::path& path, ReaderLimits limits) {
  auto source = open_file_source(path);
  if (!source) return source.error();
  return from_source(std::move(*source), limits);
}

Result<ZipReader> ZipReader::open_bytes(Bytes data, ReaderLimits limits) {
  return from_source(memory_source(std::move(data)), limits);
}

Result<ZipReader> ZipReader::from_source(std::shared_ptr<const ByteSource> source, const ReaderLimits& limits) {
  auto end = find_directory_end(*source);
  if (!end) return end.error();
  // Checked before the directory is read, so a huge declared count never drives an allocation.
  if (end->entries > limits.max_entries) {
    if (limits.too_many_entries) return *limits.too_many_entries;
    return CommandError::zip("too many entries in archive: " + std::to_string(end->entries));
  }
  // The directory must end no later than the end records begin. Offset 100 and size 50 with the
  // records at 140 fail, because 50 > 40.
  if (end->offset > end->record_offset || end->size > end->record_offset - end->offset) {
    return invalid("central directory lies outside the file");
  }
  // Every record takes at least 46 bytes: a count the directory cannot hold is a lie.
  if (end->entries > end->size / format::kCentralHeaderSize) return invalid("central directory is truncated");

  auto directory = read_range(*source, end->offset, end->size);
  if (!directory) return directory.error();
  FieldReader reader(*directory);

  std::vector<EntryInfo> entries;
  // The reservations are bounded by the checks above: at most size / 46 entries, with size inside
  // the file.
  entries.reserve(static_cast<std::size_t>(end->entries));
  std::unordered_map<std::string, std::size_t> seen;
  seen.reserve(static_cast<std::size_t>(end->entries));
  for (std::uint64_t index = 0; index < end->entries; ++index) {
    // Only the fixed 46 bytes are checked up front; the variable name, extra and comment parts are
    // covered by the single ok() check after them.
    if (reader.remaining() < format::kCentralHeaderSize) return invalid("central directory is truncated");
    if (reader.u32() != format::kCentralHeaderSignature) return invalid("bad central directory record signature");
    EntryInfo entry;
    const std::uint16_t made_by = reader.u16();
    reader.skip(2);  // version needed
    entry.flags = reader.u16();
    entry.method = reader.u16();
    reader.skip(4);  // time and date
    entry.crc32 = reader.u32();
    const std::uint32_t compressed32 = reader.u32();
    const std::uint32_t size32 = reader.u32();
    const std::uint16_t name_length = reader.u16();
    const std::uint16_t extra_length = reader.u16();
    const std::uint16_t comment_length = reader.u16();
    const std::uint16_t start_disk = reader.u16();
    reader.skip(2);  // internal attributes
    const std::uint32_t external = reader.u32();
    const std::uint32_t offset32 = reader.u32();
    const std::string_view raw_name = reader.bytes(name_length);
    const std::string_view extra = reader.bytes(extra_length);
    reader.skip(comment_length);
    // FieldReader zeroes every overrun, so one check after the whole record catches any short
    // field.
    if (!reader.ok()) return invalid("central directory is truncated");

    auto name = decode_entry_name(raw_name, (entry.flags & format::kFlagUtf8) != 0);
    if (!name) return invalid("entry name is not valid UTF-8");
    // A name with an embedded NUL is refused, whatever its encoding.
    if (name->find('\0') != std::string::npos) return invalid("entry name contains a NUL byte");
    entry.name = std::move(*name);

    entry.compressed_size = compressed32;
    entry.size = size32;
    entry.local_header_offset = offset32;
    // Each field holding kMax32 asks for its ZIP64 value; a value one below the marker is taken as
    // it stands.
    if (!apply_zip64_extra(extra, size32 == format::kMax32, compressed32 == format::kMax32, offset32 == format::kMax32,
                           {&entry.size, &entry.compressed_size, &entry.local_header_offset})) {
      return invalid("zip64 extra field is missing or short: " + entry.name);
    }
    // kMax16 is let through as a start disk alongside 0; any other disk means a split archive.
    if (start_disk != 0 && start_disk != format::kMax16)
      return invalid("archives split over several disks cannot be read");

    entry.encrypted = (entry.flags & (format::kFlagEncrypted | format::kFlagStrongEncryption)) != 0 ||
                      entry.method == format::kMethodAes;
    // The trailing-slash rule alone decides is_directory; the external attributes are not
    // consulted.
    entry.is_directory = !entry.name.empty() && entry.name.back() == '/';
    const auto host = static_cast<std::uint8_t>(made_by >> 8);
    // The high 16 bits of the external attributes hold the Unix mode only for these hosts; entries
    // from other hosts keep unix_mode at 0.
    if (host == format::kHostUnix || host == format::kHostMacOs) entry.unix_mode = external >> 16;

    // seen maps each name to its future index. A second record with the same name is refused with
    // the invalid_archive kind rather than zip.
    if (!seen.emplace(entry.name, entries.size()).second) {
      return CommandError::invalid_archive("duplicate entry: " + clip_for_message(entry.name));
    }
    entries.push_back(std::move(entry));
  }
  // The directory offset is kept so every entry's local header and data can be bounded by it
  // later.
  return ZipReader(std::move(source), std::move(entries), end->offset);
}

const EntryInfo* ZipReader::find(std::string_view name) const {
  // by_name_ has std::string keys, so the view is copied to look it up.
  const auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : &entries_[it->second];
}

Result<std::uint64_t> ZipReader::data_offset(const EntryInfo& entry) const {
  // The 30-byte fixed header must end before the directory starts. The two comparisons avoid an
  // unsigned underflow when the offset lies past the directory.
  if (entry.local_header_offset > directory_offset_ ||
      directory_offset_ - entry.local_header_offset < format::kLocalHeaderSize) {
    return invalid("local header lies outside the file: " + entry.name);
  }
  auto fixed = read_range(*source_, entry.local_header_offset, format::kLocalHeaderSize);
  if (!fixed) return fixed.error();
  FieldReader header(*fixed);
  if (header.u32() != format::kLocalHeaderSignature) return invalid("bad local header signature: " + entry.name);
  header.skip(2);  // version needed
  const std::uint16_t flags = header.u16();
  const std::uint16_t method = header.u16();
  header.skip(4);  // time and date
  const std::uint32_t crc = header.u32();
  std::uint64_t compressed_size = header.u32();
  std::uint64_t size = header.u32();
  const std::uint16_t name_length = header.u16();
  const std::uint16_t extra_length = header.u16();

  const std::uint64_t variable_start = entry.local_header_offset + format::kLocalHeaderSize;
  // Both lengths are 16-bit, so their sum cannot overflow; name and extra must also end before the
  // directory.
  if (name_length + extra_length > directory_offset_ - variable_start) {
    return invalid("local header lies outside the file: " + entry.name);
  }
  auto variable = read_range(*source_, variable_start, name_length + extra_length);
  if (!variable) return variable.error();
  const std::string_view raw_name = std::string_view(*variable).substr(0, name_length);
  const std::string_view extra = std::string_view(*variable).substr(name_length);

  // The local name is decoded with the directory's UTF-8 flag, not the local one, and must match
  // the directory name exactly.
  const auto local_name = decode_entry_name(raw_name, (entry.flags & format::kFlagUtf8) != 0);
  if (!local_name || *local_name != entry.name)
    return invalid("local header name differs from the directory: " + entry.name);
  if (method != entry.method) return invalid("local header method differs from the directory: " + entry.name);
  // Only the basic encryption bit has to agree; other local flags may differ.
  if ((flags & format::kFlagEncrypted) != (entry.flags & format::kFlagEncrypted)) {
    return invalid("local header encryption differs from the directory: " + entry.name);
  }
  // With a data descriptor the local fields may be zero; otherwise they must repeat the directory's.
  if ((flags & format::kFlagDataDescriptor) == 0) {
    // Local saturated sizes need a local ZIP64 block. The offset is never asked for, because local
    // headers carry none.
    const bool need_size = size == format::kMax32;
    const bool need_compressed = compressed_size == format::kMax32;
    if ((need_size || need_compressed) &&
        !apply_zip64_extra(extra, need_size, need_compressed, false, {&size, &compressed_size, nullptr})) {
      return invalid("local zip64 extra field is missing or short: " + entry.name);
    }
    if (crc != entry.crc32 || size != entry.size || compressed_size != entry.compressed_size) {
      return invalid("local header sizes or crc-32 differ from the directory: " + entry.name);
    }
  }

  // Data starts right after the local name and extra. Its compressed length, taken from the
  // directory, must also end before the directory.
  const std::uint64_t start = variable_start + name_length + extra_length;
  if (entry.compressed_size > directory_offset_ - start)
    return invalid("entry data lies outside the file: " + entry.name);
  return start;
}

Status ZipReader::check_entry(const EntryInfo& entry) const {
  // The data offset is thrown away; only the checks matter here.
  auto offset = open_entry(entry);
  if (!offset) return offset.error();
  return success();
}

Result<std::uint64_t> ZipReader::open_entry(const EntryInfo& entry) const {
  auto offset = data_offset(entry);
  if (!offset) return offset.error();
  // Encryption and method are refused only after the local header has passed, so a structurally
  // broken entry reports the structural error first.
  if (entry.encrypted) return CommandError::zip("encrypted entries are not supported: " + clip_for_message(entry.name));
  if (!is_supported_method(entry.method)) {
    return CommandError::zip("compression method " + std::to_string(entry.method) + " is not supported: " + entry.name);
  }
  return *offset;
}

Result<Bytes> ZipReader::read(const EntryInfo& entry, std::uint64_t limit,
                              std::optional<CommandError> too_large) const {
  const auto refuse_size = [&]() -> CommandError {
    if (too_large) return *too_large;
    return CommandError::zip("entry is larger than " + std::to_string(limit) + " bytes: " + entry.name);
  };
  auto offset = open_entry(entry);
  if (!offset) return offset.error();
  // The declared size is refused before anything is decoded.
  if (entry.size > limit) return refuse_size();

  // One byte past the limit is enough to know the entry is too large, whatever it declares.
  const std::uint64_t cap = limit == UINT64_MAX ? limit : limit + 1;
  EntryInput input(*source_, *offset, entry.compressed_size);
  // As with the cap, the declared size plus one is guarded against wrapping at UINT64_MAX.
  OutputBuffer output(entry.size == UINT64_MAX ? entry.size : entry.size + 1, cap);
  if (auto decoded = decode_entry_data({entry.method, entry.flags, entry.size, entry.name}, input, output); !decoded) {
    return decoded.error();
  }
  // An entry that declares less but decodes past the limit gets the same refusal as one that
  // declares too much.
  if (output.size() > limit) return refuse_size();
  Bytes data = std::move(output).take();
  // The length is checked before the CRC, so the CRC is only computed over data of the declared
  // size.
  if (data.size() != entry.size) {
    return CommandError::io("invalid entry data (" + std::to_string(data.size()) +
                            " bytes where the directory declares " + std::to_string(entry.size) + "): " + entry.name);
  }
  if (format::crc32_of(data) != entry.crc32)
    return CommandError::io("invalid entry data (crc-32 mismatch): " + clip_for_message(entry.name));
  return data;
}

}  // namespace brindlework::zip

namespace brindlework::zip {

Result<std::size_t> ZipReader::read_into(const EntryInfo& entry, std::uint64_t limit, std::span<char> out,
                                         std::optional<CommandError> too_large) const {
  // Every way this can fail is rare; read() then decodes the entry again for its own answer, so both
  // fail with the same text.
  const auto as_read = [&]() -> Result<std::size_t> {
    auto data = read(entry, limit, too_large);
    if (!data) return data.error();
    if (data->size() > out.size())
      return CommandError::io("invalid entry data (larger than declared): " + clip_for_message(entry.name));
    std::memcpy(out.data(), data->data(), data->size());
    return data->size();
  };
  // An entry over the limit, or one that leaves no room in out for the extra probe byte, goes
  // straight to read(). With a 10-byte out, an entry declaring 10 is sent there, since 11 bytes
  // are needed.
  if (entry.size > limit || entry.size >= out.size()) return as_read();
  auto offset = open_entry(entry);
  // Any failure here falls back to read(), which repeats the checks and produces the error text.
  if (!offset) return as_read();
  EntryInput input(*source_, *offset, entry.compressed_size);
  // One byte past the declared size tells a longer entry from a complete one.
  OutputBuffer output(out.first(static_cast<std::size_t>(entry.size) + 1));
  if (auto decoded = decode_entry_data({entry.method, entry.flags, entry.size, entry.name}, input, output); !decoded) {
    return as_read();
  }
  // A short or long result is not reported here; read() repeats the decode and gives the matching
  // message.
  if (output.size() != entry.size) return as_read();
  // Only the first output.size() bytes of out are checked, which is the exact declared size at
  // this point.
  if (format::crc32_of(std::string_view(out.data(), output.size())) != entry.crc32) return as_read();
  return static_cast<std::size_t>(output.size());
}

Result<Bytes> ZipReader::read_stored(const EntryInfo& entry, std::uint64_t limit) const {
  auto offset = open_entry(entry);
  if (!offset) return offset.error();
  // The limit applies to the compressed size here, since nothing is decoded.
  if (entry.compressed_size > limit) {
    return CommandError::zip("entry is larger than " + std::to_string(limit) +
                             " bytes: " + clip_for_message(entry.name));
  }
  return read_range(*source_, *offset, entry.compressed_size);
}

Result<std::uint64_t> ZipReader::stored_offset(const EntryInfo& entry) const {
  auto offset = open_entry(entry);
  if (!offset) return offset.error();
  // Bounds the range against the source's own size. The subtraction is ordered so it cannot
  // underflow when the offset is past the end.
  if (*offset > source_->size() || entry.compressed_size > source_->size() - *offset) {
    return CommandError::zip("invalid zip archive: entry data lies past the end: " + clip_for_message(entry.name));
  }
  return *offset;
}

// Passes through the source's descriptor, for copying stored data straight from the file.
int ZipReader::descriptor() const { return source_->descriptor(); }

}  // namespace brindlework::zip
