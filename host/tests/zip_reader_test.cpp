/*
 * Tests for ZipReader that get their archives three ways: from outside tools (python3's zipfile
 * and 7-Zip), built once per suite in a shared scratch directory; from build_zip, which lays out
 * RawEntry records byte by byte so any header field can disagree with the data or with another
 * header; and as a table of hostile archives, each paired with the stage (open, check_entry or
 * read) that must refuse it and the full error text. Tests that need a tool skip when it is
 * missing or fails. Entries are always looked up with find or entries() and read with a byte
 * limit, which the reader enforces.
 */
#include "zip/zip_reader.hpp"

#include <gtest/gtest.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "test_support.hpp"

namespace brindlework::zip {
namespace {

namespace fs = std::filesystem;

using test_support::have_tool;
using test_support::ScratchDir;
using test_support::write_file;

// Seeding crc32_z with 0 gives the plain CRC-32 of the bytes; the reader compares this value with
// what it decodes.
std::uint32_t crc_of(std::string_view data) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// Text, noise, a repeat further back than 32 KiB and a long run: every codec meets its harder paths.
std::string payload() {
  // The fixed seed makes every call return the same bytes. The second copy of the noise starts
  // 45,000 bytes after the first (40,000 noise plus 5,000 'x'), past the 32 KiB Deflate window.
  std::mt19937 random(7);
  std::string noise(40000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string out;
  for (int i = 0; i < 3000; ++i) out += "page " + std::to_string(i) + " lettering; ";
  out += noise;
  out += std::string(5000, 'x');
  out += noise;
  out += std::string(70000, 'A');
  return out;
}

// ---- A zip laid out by hand, so that every field can be made to lie ----

struct RawEntry {
  std::string name;
  // Compressed bytes, or the raw bytes for method 0; size and crc describe the decoded data.
  std::string stored_bytes;  // the entry's data as it lies in the file
  std::uint16_t method = 0;
  // Bit 11 (0x0800) marks the name as UTF-8; tests clear it to get CP437 decoding.
  std::uint16_t flags = 0x0800;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  // Goes into the high byte of "version made by"; 3 is Unix, so the high 16 bits of external hold
  // a Unix mode.
  std::uint8_t host = 3;
  // Unix mode 0100644, a regular file, shifted into the high half of the external attributes.
  std::uint32_t external = 0100644u << 16;
  // These three overrides only change the local header; when unset it copies the directory's
  // value, so setting one makes the two headers disagree.
  std::optional<std::string> local_name;
  std::optional<std::uint16_t> local_method;
  std::optional<std::uint32_t> local_crc;
};

struct Layout {
  // The entry count written into the end records; unset means the real number of entries.
  std::optional<std::uint64_t> declared_count;
  std::size_t directory_cut = 0;  // bytes dropped from the end of the directory
  bool zip64 = false;             // every size and offset through ZIP64 fields and end records
};

// All three writers append little-endian, low byte first, keeping only as many bytes as the field
// holds, so a count past 0xFFFF would be truncated by u16.
void u16(std::string& o, std::uint64_t v) {
  for (int i = 0; i < 2; ++i) o.push_back(static_cast<char>(v >> (8 * i)));
}
void u32(std::string& o, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>(v >> (8 * i)));
}
void u64(std::string& o, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>(v >> (8 * i)));
}

// Each entry gets a local header and its data, while its directory record builds up in a separate
// string; the directory goes after all data, then in ZIP64 mode the ZIP64 end record and its
// locator, then the classic end record.
std::string build_zip(const std::vector<RawEntry>& entries, const Layout& layout = {}) {
  std::string file;
  std::string directory;
  for (const RawEntry& e : entries) {
    const std::uint64_t offset = file.size();
    const std::string& local_name = e.local_name.value_or(e.name);
    u32(file, 0x04034b50);
    u16(file, 20);
    u16(file, e.flags);
    u16(file, e.local_method.value_or(e.method));
    // Modification time and date are left as zero.
    u32(file, 0);
    u32(file, e.local_crc.value_or(e.crc));
    // In ZIP64 mode both 32-bit sizes are saturated, so the reader must take them from the extra
    // field written below.
    u32(file, layout.zip64 ? 0xFFFFFFFFu : e.stored_bytes.size());
    u32(file, layout.zip64 ? 0xFFFFFFFFu : e.size);
    u16(file, local_name.size());
    // 20 bytes of extra field: a 4-byte header plus two 64-bit sizes.
    u16(file, layout.zip64 ? 20 : 0);
    file += local_name;
    if (layout.zip64) {
      // Header ID 1 is the ZIP64 extra field; the local one holds the uncompressed size, then the
      // compressed size.
      u16(file, 1);
      u16(file, 16);
      u64(file, e.size);
      u64(file, e.stored_bytes.size());
    }
    file += e.stored_bytes;

    u32(directory, 0x02014b50);
    // Low byte 63 is the spec version; the high byte is the host system.
    u16(directory, e.host << 8 | 63);
    u16(directory, 20);
    u16(directory, e.flags);
    u16(directory, e.method);
    u32(directory, 0);
    u32(directory, e.crc);
    u32(directory, layout.zip64 ? 0xFFFFFFFFu : e.stored_bytes.size());
    u32(directory, layout.zip64 ? 0xFFFFFFFFu : e.size);
    u16(directory, e.name.size());
    // 28 bytes: the 4-byte header plus three 64-bit values (both sizes and the local header
    // offset).
    u16(directory, layout.zip64 ? 28 : 0);
    // Comment length, disk number and internal attributes, all zero.
    u16(directory, 0);
    u16(directory, 0);
    u16(directory, 0);
    u32(directory, e.external);
    // Offset of this entry's local header, counted from the start of the file.
    u32(directory, layout.zip64 ? 0xFFFFFFFFu : offset);
    directory += e.name;
    if (layout.zip64) {
      u16(directory, 1);
      u16(directory, 24);
      u64(directory, e.size);
      u64(directory, e.stored_bytes.size());
      u64(directory, offset);
    }
  }
  // Cutting happens before the sizes below are taken, so the end record describes the short
  // directory faithfully and only the records themselves run out. With a cut of 10 the last record
  // loses the end of its name.
  directory.resize(directory.size() - layout.directory_cut);
  const std::uint64_t directory_offset = file.size();
  file += directory;
  const std::uint64_t count = layout.declared_count.value_or(entries.size());
  if (layout.zip64) {
    // Offset of the ZIP64 end record, which the locator written next points to.
    const std::uint64_t record = file.size();
    u32(file, 0x06064b50);
    // 44 is the length of the rest of that record: two 2-byte versions, two 4-byte disk numbers
    // and four 8-byte fields.
    u64(file, 44);
    u16(file, 63);
    u16(file, 45);
    u32(file, 0);
    u32(file, 0);
    u64(file, count);
    u64(file, count);
    u64(file, directory.size());
    u64(file, directory_offset);
    // ZIP64 locator: disk 0, the record's offset, one disk in total.
    u32(file, 0x07064b50);
    u32(file, 0);
    u64(file, record);
    u32(file, 1);
  }
  // The classic end record comes last; with a zero comment length it fills the final 22 bytes. In
  // ZIP64 mode its counts and sizes are saturated, so the reader has to follow the locator.
  u32(file, 0x06054b50);
  u16(file, 0);
  u16(file, 0);
  u16(file, layout.zip64 ? 0xFFFF : count);
  u16(file, layout.zip64 ? 0xFFFF : count);
  u32(file, layout.zip64 ? 0xFFFFFFFFu : directory.size());
  u32(file, layout.zip64 ? 0xFFFFFFFFu : directory_offset);
  u16(file, 0);
  return file;
}

// windowBits -15 writes raw Deflate with no zlib header or checksum, which is the form zip method
// 8 stores.
std::string raw_deflate(std::string_view data) {
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A complete .xz container at preset 6 with a CRC-64 check, not just a bare LZMA2 stream.
std::string xz_compress(std::string_view data) {
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t used = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), &used, out.size());
  out.resize(used);
  return out;
}

// One Zstandard frame at level 19; the buffer is sized by ZSTD_compressBound and then cut to the
// returned length.
std::string zstd_compress(std::string_view data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 19));
  return out;
}

// The zip form of LZMA: version, properties size, properties, then raw LZMA1 (liblzma always ends it
// with an end marker).
std::string zip_lzma(std::string_view data) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::uint8_t props[5];
  lzma_properties_encode(&filters[0], props);
  // The last two header bytes hold the properties length, 5, little-endian, which matches the 5
  // bytes lzma_properties_encode writes into props.
  std::string out("\x0a\x05\x05\x00", 4);
  out.append(reinterpret_cast<const char*>(props), 5);
  std::string body(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t used = 0;
  lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                         reinterpret_cast<std::uint8_t*>(body.data()), &used, body.size());
  body.resize(used);
  return out + body;
}

// The crc and size come from data, while the file holds stored_bytes. This lets a caller store
// bytes that do not decode to data, as the hostile cases do, or that decode in several parts, as
// two Zstandard frames do.
RawEntry entry_of(std::string name, std::string_view data, std::uint16_t method, std::string stored_bytes) {
  RawEntry e;
  e.name = std::move(name);
  e.method = method;
  e.stored_bytes = std::move(stored_bytes);
  e.crc = crc_of(data);
  e.size = data.size();
  return e;
}
RawEntry stored(std::string name, std::string_view data) {
  return entry_of(std::move(name), data, 0, std::string(data));
}
RawEntry deflated(std::string name, std::string_view data) {
  return entry_of(std::move(name), data, 8, raw_deflate(data));
}

// A limit of 1000 entries; the hostile case with 1001 entries goes one past it.
const ReaderLimits kRoomy{.max_entries = 1000};
// 64 MiB read limit, well above every payload read here.
constexpr std::uint64_t kBigLimit = 64 << 20;

// ---- Archives made by outside tools, one per method ----

class OutsideTools : public ::testing::Test {
 protected:
  // Runs once for the whole suite. Each tool step sets its own flag, so a missing tool skips only
  // the tests that need it. descriptor.zip is written through a stream that cannot seek, so
  // zipfile has to use data descriptors; symlink.zip carries Unix mode 0120777.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("zip-reader");
    content_ = payload();
    write_file(dir_->path() / "content.bin", content_);
    if (have_tool("python3")) {
      const std::string script = R"(import io, os, sys, zipfile
os.chdir(sys.argv[1])
data = open('content.bin', 'rb').read()
for name, method in [('stored', zipfile.ZIP_STORED), ('deflate', zipfile.ZIP_DEFLATED),
                     ('bzip2', zipfile.ZIP_BZIP2), ('lzma', zipfile.ZIP_LZMA)]:
    with zipfile.ZipFile(name + '.zip', 'w', method) as z:
        z.write('content.bin', 'payload/content.bin')
with zipfile.ZipFile('zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('payload/content.bin', 'w', force_zip64=True) as f:
        f.write(data)
class Unseekable(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
with open('descriptor.zip', 'wb') as raw:
    with zipfile.ZipFile(Unseekable(raw), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('payload/content.bin', data)
with zipfile.ZipFile('symlink.zip', 'w') as z:
    info = zipfile.ZipInfo('link')
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, 'target')
)";
      write_file(dir_->path() / "make.py", script);
      python_ok_ =
          std::system(
              ("python3 '" + (dir_->path() / "make.py").string() + "' '" + dir_->path().string() + "'").c_str()) == 0;
    }
    // 7zz is tried before 7z; after the first tool that exists the loop stops, whether or not the
    // command succeeded.
    for (const char* tool : {"7zz", "7z"}) {
      if (!have_tool(tool)) continue;
      seven_zip_ok_ = std::system(("cd '" + dir_->path().string() + "' && " + tool +
                                   " a -tzip -mm=Deflate64 -mx=9 deflate64.zip content.bin >/dev/null 2>&1")
                                      .c_str()) == 0;
      break;
    }
  }
  // Deleting the ScratchDir object here ends what SetUpTestSuite created.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Opens the named archive from disk, finds the entry by its stored name, checks the method and
  // the declared size, then decodes it in full and compares it with the payload byte for byte.
  void expect_reads_back(const std::string& file, const std::string& name, std::uint16_t method) {
    auto reader = ZipReader::open(dir_->path() / file, kRoomy);
    ASSERT_TRUE(reader) << reader.error().text();
    const EntryInfo* entry = reader->find(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->method, method);
    EXPECT_EQ(entry->size, content_.size());
    auto data = reader->read(*entry, kBigLimit);
    ASSERT_TRUE(data) << data.error().text();
    EXPECT_TRUE(*data == content_) << file;
  }

  // These are static so the archives built once in SetUpTestSuite can serve every test in the
  // suite.
  static ScratchDir* dir_;
  static std::string content_;
  static bool python_ok_;
  static bool seven_zip_ok_;
};
ScratchDir* OutsideTools::dir_ = nullptr;
std::string OutsideTools::content_;
bool OutsideTools::python_ok_ = false;
bool OutsideTools::seven_zip_ok_ = false;

// Six archives from python3: the four methods, a forced ZIP64 one and one with data descriptors.
// All must decode to the same payload.
TEST_F(OutsideTools, PythonMethodsReadByteIdentical) {
  if (!python_ok_) GTEST_SKIP() << "python3 with zipfile, bz2 and lzma is not available";
  const struct {
    const char* file;
    std::uint16_t method;
  } cases[] = {
      {"stored.zip", kMethodStored}, {"deflate.zip", kMethodDeflate}, {"bzip2.zip", kMethodBzip2},
      {"lzma.zip", kMethodLzma},     {"zip64.zip", kMethodDeflate},   {"descriptor.zip", kMethodDeflate},
  };
  for (const auto& c : cases) {
    // Labels any failure with the archive being checked.
    SCOPED_TRACE(c.file);
    expect_reads_back(c.file, "payload/content.bin", c.method);
  }
}

TEST_F(OutsideTools, SevenZipDeflate64ReadsByteIdentical) {
  if (!seven_zip_ok_) GTEST_SKIP() << "7zz or 7z is not installed";
  expect_reads_back("deflate64.zip", "content.bin", kMethodDeflate64);
}

// 0120777 is the symbolic-link type bits plus permissions 777, taken from the high half of the
// external attributes because the host is Unix.
TEST_F(OutsideTools, UnixModeShowsSymbolicLinks) {
  if (!python_ok_) GTEST_SKIP() << "python3 is not available";
  auto reader = ZipReader::open(dir_->path() / "symlink.zip", kRoomy);
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), 1u);
  EXPECT_TRUE(reader->entries()[0].is_symlink());
  EXPECT_EQ(reader->entries()[0].unix_mode, 0120777u);
}

// XZ and Zstandard (and LZMA without the end-marker flag): no common tool writes them into zips, so the
// entries are laid out here.
TEST(ZipReaderMethods, EntriesLaidOutByHandReadByteIdentical) {
  const std::string content = payload();
  const std::vector<RawEntry> entries = {
      entry_of("a.xz", content, kMethodXz, xz_compress(content)),
      entry_of("b.zst", content, kMethodZstd, zstd_compress(content)),
      entry_of("c.zst-legacy", content, kMethodZstdLegacy, zstd_compress(content)),
      // Two frames back to back, as a streaming writer may emit.
      entry_of("d.zst-frames", content + content, kMethodZstd, zstd_compress(content) + zstd_compress(content)),
      // LZMA whose end is known from the declared size (flag bit 1 clear) and from its marker (set).
      entry_of("e.lzma-sized", content, kMethodLzma, zip_lzma(content)),
      [&] {
        // Same bytes as the entry above; only flag bit 1 (0x02) differs, so the reader must stop
        // at the end marker rather than at the declared size.
        RawEntry e = entry_of("f.lzma-marked", content, kMethodLzma, zip_lzma(content));
        e.flags |= 0x02;
        return e;
      }(),
  };
  // Built in memory and opened from bytes, so no outside tool is needed.
  auto reader = ZipReader::open_bytes(build_zip(entries), kRoomy);
  ASSERT_TRUE(reader) << reader.error().text();
  for (const RawEntry& e : entries) {
    // find returns the entry by its UTF-8 name; the checks compare the decoded size and CRC-32
    // with what entry_of recorded.
    auto data = reader->read(*reader->find(e.name), kBigLimit);
    ASSERT_TRUE(data) << e.name << ": " << data.error().text();
    EXPECT_EQ(data->size(), e.size) << e.name;
    EXPECT_EQ(crc_of(*data), e.crc) << e.name;
  }
}

// Every size and offset goes through ZIP64 fields, so the reader can get the real values only from
// the extra fields and the ZIP64 end record.
TEST(ZipReaderLayout, Zip64FieldsAndEndRecords) {
  const std::string content = payload();
  auto reader =
      ZipReader::open_bytes(build_zip({stored("a", "first"), deflated("b", content)}, {.zip64 = true}), kRoomy);
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), 2u);
  EXPECT_EQ(reader->entries()[1].size, content.size());
  // A stored 5-byte entry read with a limit of 100.
  auto first = reader->read(reader->entries()[0], 100);
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_EQ(*first, "first");
  auto second = reader->read(reader->entries()[1], kBigLimit);
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_TRUE(*second == content);
}

TEST(ZipReaderLayout, NamesWithoutTheUtf8FlagAreCp437UnlessAlreadyUtf8) {
  // Flags are cleared below, so these bytes are read as CP437, where 0x81 and 0xE1 become ü and ß,
  // as the expected name shows.
  RawEntry cp437 = stored(std::string("\x81"
                                      "ber\xe1.txt"),
                          "x");
  cp437.flags = 0;
  // No UTF-8 flag, but the bytes are valid UTF-8, so the name stays as written.
  RawEntry unflagged_utf8 = stored("ページ.png", "y");
  unflagged_utf8.flags = 0;
  // A trailing slash marks the entry as a directory.
  RawEntry directory = stored("pages/", "");
  auto reader = ZipReader::open_bytes(build_zip({cp437, unflagged_utf8, directory}), kRoomy);
  ASSERT_TRUE(reader) << reader.error().text();
  EXPECT_EQ(reader->entries()[0].name, "überß.txt");
  EXPECT_EQ(reader->entries()[1].name, "ページ.png");
  EXPECT_TRUE(reader->entries()[2].is_directory);
  EXPECT_FALSE(reader->entries()[1].is_directory);
  // Lookups use the decoded name; the local header's raw name decodes the same way.
  ASSERT_NE(reader->find("überß.txt"), nullptr);
  // read compares the local header's name with the directory's, so this succeeds only if both
  // decode to the same string.
  EXPECT_TRUE(reader->read(*reader->find("überß.txt"), 10));
  EXPECT_EQ(reader->find("nope"), nullptr);
}

TEST(ZipReaderLayout, FileAndMemoryGiveTheSameEntries) {
  ScratchDir dir("zip-reader");
  const std::string bytes = build_zip({stored("a", "1"), deflated("b", "22")});
  write_file(dir.path() / "a.zip", bytes);
  auto from_file = ZipReader::open(dir.path() / "a.zip", kRoomy);
  auto from_memory = ZipReader::open_bytes(bytes, kRoomy);
  ASSERT_TRUE(from_file && from_memory);
  ASSERT_EQ(from_file->entries().size(), from_memory->entries().size());
  for (std::size_t i = 0; i < from_file->entries().size(); ++i) {
    // Both readers must return the same bytes for each entry at the same index.
    EXPECT_EQ(*from_file->read(from_file->entries()[i], 10), *from_memory->read(from_memory->entries()[i], 10));
  }
  // A missing path fails as an I/O error whose detail holds the system's message.
  auto missing = ZipReader::open(dir.path() / "missing.zip", kRoomy);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_NE(missing.error().detail.find("No such file or directory"), std::string::npos);
  // Opening a directory as an archive also fails as an I/O error.
  auto folder = ZipReader::open(dir.path(), kRoomy);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, ErrorKind::Io);
}

// Callers keep one reader and read from worker threads.
TEST(ZipReaderLayout, ConcurrentReadsShareOneReader) {
  ScratchDir dir("zip-reader");
  std::vector<RawEntry> entries;
  std::vector<std::string> contents;
  // 16 entries of different lengths, deflated at odd indexes and stored at even ones, so both
  // decoding paths run at once.
  for (int i = 0; i < 16; ++i) {
    contents.push_back(std::string(20000 + i, static_cast<char>('a' + i)) + payload().substr(0, 5000 * i));
    entries.push_back(i % 2 ? deflated("e" + std::to_string(i), contents.back())
                            : stored("e" + std::to_string(i), contents.back()));
  }
  write_file(dir.path() / "shared.zip", build_zip(entries));
  auto reader = ZipReader::open(dir.path() / "shared.zip", kRoomy);
  ASSERT_TRUE(reader) << reader.error().text();
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  // Thread t starts at entry t, so the four threads read different entries at the same moment.
  // Each thread counts only in its own slot, so no counter is shared.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < contents.size(); ++i) {
          auto data = reader->read(reader->entries()[(i + t) % contents.size()], kBigLimit);
          if (!data || *data != contents[(i + t) % contents.size()]) ++mismatches[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// ---- Hostile archives ----

enum class Stage { Open, Check, Read };

// One archive that must be refused, with the stage expected to refuse it.
struct Hostile {
  const char* label;
  std::string archive;
  // Open means open_bytes fails. Check means check_entry fails and read fails with the same text.
  // Read means check_entry passes and only read fails.
  Stage stage;
  std::string error;  // the whole text, kind prefix included
  // Passed to read; most cases keep the roomy 64 MiB.
  std::uint64_t limit = kBigLimit;
};

std::vector<Hostile> hostile_cases() {
  // 51 bytes long, the count every size message below refers to.
  const std::string text = "a small text that compresses a little, a small text";
  std::vector<Hostile> cases;

  RawEntry bigger = deflated("bigger.txt", text);
  // Declares 61 bytes where the data decodes to 51.
  bigger.size += 10;
  cases.push_back({"declared size bigger than the data", build_zip({bigger}), Stage::Read,
                   "I/O error: invalid entry data (51 bytes where the directory declares 61): bigger.txt"});

  RawEntry smaller = deflated("smaller.txt", text);
  smaller.size -= 10;
  cases.push_back({"declared size smaller than the data", build_zip({smaller}), Stage::Read,
                   "I/O error: invalid entry data (51 bytes where the directory declares 41): smaller.txt"});

  RawEntry stored_short = stored("short.bin", text);
  stored_short.size += 1;
  cases.push_back({"stored entry declaring more than it holds", build_zip({stored_short}), Stage::Read,
                   "I/O error: invalid entry data (51 bytes where the directory declares 52): short.bin"});

  RawEntry bad_crc = deflated("crc.txt", text);
  // The flipped CRC is written into both headers so the header comparison passes and only the
  // check after decoding catches it.
  bad_crc.crc ^= 1;
  bad_crc.local_crc = bad_crc.crc;
  cases.push_back(
      {"crc mismatch", build_zip({bad_crc}), Stage::Read, "I/O error: invalid entry data (crc-32 mismatch): crc.txt"});

  RawEntry encrypted = stored("secret.txt", text);
  // Bit 0 marks encryption. A readable entry comes first, so opening succeeds, and the encrypted
  // one is last, which is the entry the test reads.
  encrypted.flags |= 1;
  cases.push_back({"encrypted entry", build_zip({stored("fine", "x"), encrypted}), Stage::Check,
                   "zip error: encrypted entries are not supported: secret.txt"});

  RawEntry aes = stored("aes.txt", text);
  // Method 99 is reported as encryption, not as an unknown method.
  aes.method = 99;
  cases.push_back(
      {"AES entry", build_zip({aes}), Stage::Check, "zip error: encrypted entries are not supported: aes.txt"});

  RawEntry unknown = stored("odd.bin", text);
  unknown.method = 77;
  cases.push_back({"unknown method", build_zip({unknown}), Stage::Check,
                   "zip error: compression method 77 is not supported: odd.bin"});

  // The repeated name is not adjacent to its first use, and the archive is refused at open.
  cases.push_back({"duplicate names", build_zip({stored("a.png", "1"), stored("b.png", "2"), stored("a.png", "3")}),
                   Stage::Open, "invalid archive: duplicate entry: a.png"});

  std::vector<RawEntry> many;
  // 1001 entries, one more than kRoomy allows.
  for (int i = 0; i < 1001; ++i) many.push_back(stored(std::to_string(i), ""));
  cases.push_back(
      {"more entries than the limit", build_zip(many), Stage::Open, "zip error: too many entries in archive: 1001"});

  cases.push_back({"directory shorter than its count",
                   build_zip({stored("a", "1"), stored("b", "2")}, {.directory_cut = 10}), Stage::Open,
                   "zip error: invalid zip archive: central directory is truncated"});
  // Claims three entries where the directory holds one record.
  cases.push_back({"count larger than the directory", build_zip({stored("a", "1")}, {.declared_count = 3}), Stage::Open,
                   "zip error: invalid zip archive: central directory is truncated"});
  const std::string whole = build_zip({stored("a", "1")});
  // Dropping the last 5 bytes leaves the end record shorter than its 22 bytes.
  cases.push_back({"file cut before its end record", whole.substr(0, whole.size() - 5), Stage::Open,
                   "zip error: invalid zip archive: end of central directory not found"});
  cases.push_back({"not a zip at all", "just some text, renamed to .zip\n", Stage::Open,
                   "zip error: invalid zip archive: end of central directory not found"});

  RawEntry renamed = stored("a.png", "1");
  renamed.local_name = "b.png";
  cases.push_back({"local name differs", build_zip({renamed}), Stage::Check,
                   "zip error: invalid zip archive: local header name differs from the directory: a.png"});
  RawEntry remethod = deflated("m.txt", text);
  remethod.local_method = 0;
  cases.push_back({"local method differs", build_zip({remethod}), Stage::Check,
                   "zip error: invalid zip archive: local header method differs from the directory: m.txt"});
  RawEntry recrc = stored("c.txt", text);
  recrc.local_crc = 12345;
  cases.push_back({"local crc differs", build_zip({recrc}), Stage::Check,
                   "zip error: invalid zip archive: local header sizes or crc-32 differ from the directory: c.txt"});

  // A zip bomb in miniature: 32 MiB of zeros in about 32 KiB, declaring a small size.
  RawEntry bomb = deflated("bomb.bin", std::string(32 << 20, '\0'));
  // Declares 1000 bytes with a zero CRC in both headers, so only the 1 MiB read limit below can
  // stop the 32 MiB of output.
  bomb.size = 1000;
  bomb.crc = 0;
  bomb.local_crc = 0;
  cases.push_back({"decoded size past the limit", build_zip({bomb}), Stage::Read,
                   "zip error: entry is larger than 1048576 bytes: bomb.bin", 1 << 20});
  // The declared 51 bytes are one more than the limit of 50.
  cases.push_back({"declared size past the limit", build_zip({deflated("big.txt", text)}), Stage::Read,
                   "zip error: entry is larger than 50 bytes: big.txt", 50});

  // The first 0xFF byte sets both block-type bits, giving type 3, which Deflate does not allow.
  RawEntry garbage = entry_of("garbage.bin", text, kMethodDeflate, std::string(64, '\xff'));
  cases.push_back({"corrupt deflate data", build_zip({garbage}), Stage::Read,
                   "I/O error: invalid compressed data (invalid block type): garbage.bin"});
  RawEntry cut = deflated("cut.bin", text);
  // Half of the deflated bytes, so the decoder runs out of input before the final block ends.
  cut.stored_bytes.resize(cut.stored_bytes.size() / 2);
  cases.push_back({"truncated deflate data", build_zip({cut}), Stage::Read,
                   "I/O error: invalid compressed data (unexpected end of data): cut.bin"});
  RawEntry cut_xz = entry_of("cut.xz", text, kMethodXz, xz_compress(text).substr(0, 30));
  cases.push_back({"truncated xz data", build_zip({cut_xz}), Stage::Read,
                   "I/O error: invalid compressed data (unexpected end of data): cut.xz"});
  // A bzip2 stream header followed by only three bytes.
  RawEntry cut_bzip2 = entry_of("cut.bz2", text, kMethodBzip2, std::string("BZh91AY&SY\x01\x02\x03", 13));
  cases.push_back({"truncated bzip2 data", build_zip({cut_bzip2}), Stage::Read,
                   "I/O error: invalid compressed data (unexpected end of data): cut.bz2"});
  // Says 5 property bytes follow, but only one is present.
  RawEntry lzma_header = entry_of("short.lzma", text, kMethodLzma, std::string("\x0a\x05\x05\x00\x5d", 5));
  cases.push_back({"lzma entry cut inside its properties", build_zip({lzma_header}), Stage::Read,
                   "I/O error: invalid compressed data (unexpected end of data): short.lzma"});
  RawEntry cut_zstd = entry_of("cut.zst", text, kMethodZstd, zstd_compress(text).substr(0, 20));
  cases.push_back({"truncated zstandard data", build_zip({cut_zstd}), Stage::Read,
                   "I/O error: invalid compressed data (unexpected end of data): cut.zst"});

  // The UTF-8 flag is set by default, and a 0xFF byte never occurs in UTF-8.
  RawEntry bad_utf8 = stored("bad\xff", "x");
  cases.push_back({"flagged name that is not UTF-8", build_zip({bad_utf8}), Stage::Open,
                   "zip error: invalid zip archive: entry name is not valid UTF-8"});
  cases.push_back({"name with a NUL byte", build_zip({stored(std::string("a\0b", 3), "x")}), Stage::Open,
                   "zip error: invalid zip archive: entry name contains a NUL byte"});

  // The directory claims more data than lies before it.
  RawEntry overlong = stored("over.bin", text);
  overlong.flags |= 0x08;  // a data descriptor: the local header carries no sizes to compare
  std::string overlong_zip = build_zip({overlong});
  {
    // Raise the directory's compressed size (offset 20 in the record) far past the file.
    const std::size_t record = overlong_zip.find(std::string("PK\x01\x02", 4));
    // Sets the low and high bytes of the little-endian size 51 (0x33), making it 0x0100007F, that
    // is 16,777,343 bytes, far past the end of the file.
    overlong_zip[record + 20] = '\x7f';
    overlong_zip[record + 23] = '\x01';
  }
  cases.push_back({"data past the directory", overlong_zip, Stage::Check,
                   "zip error: invalid zip archive: entry data lies outside the file: over.bin"});
  return cases;
}

TEST(ZipReaderHostile, EachIsRefusedWithItsMessage) {
  // Every case is opened with kRoomy, so only the case's own flaw can fail it.
  for (const Hostile& c : hostile_cases()) {
    SCOPED_TRACE(c.label);
    auto reader = ZipReader::open_bytes(c.archive, kRoomy);
    if (c.stage == Stage::Open) {
      ASSERT_FALSE(reader);
      EXPECT_EQ(reader.error().text(), c.error);
      continue;
    }
    ASSERT_TRUE(reader) << reader.error().text();
    // The last entry is the one under test, which is why the encrypted case puts its readable
    // entry first.
    const EntryInfo& entry = reader->entries().back();
    // check_entry runs before read on the same entry, and each result is checked against the
    // case's stage.
    const Status checked = reader->check_entry(entry);
    auto data = reader->read(entry, c.limit);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().text(), c.error);
    if (c.stage == Stage::Check) {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().text(), c.error);
    } else {
      EXPECT_TRUE(checked) << checked.error().text();
    }
  }
}

// Callers pass their own error for too many entries or an entry that is too large, and that error
// replaces the default text word for word.
TEST(ZipReaderHostile, CallersChooseTheirOwnLimitTexts) {
  std::vector<RawEntry> three = {stored("a", "1"), stored("b", "2"), stored("c", "3")};
  auto refused = ZipReader::open_bytes(
      build_zip(three),
      {.max_entries = 2, .too_many_entries = CommandError::invalid_archive("too many archive entries")});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "invalid archive: too many archive entries");
  // A limit equal to the entry count passes, so the check refuses only counts above it.
  auto exact = ZipReader::open_bytes(build_zip(three), {.max_entries = 3});
  ASSERT_TRUE(exact);

  auto reader = ZipReader::open_bytes(build_zip({stored("big.png", "12345")}), kRoomy);
  ASSERT_TRUE(reader);
  const EntryInfo& entry = reader->entries()[0];
  // A 5-byte entry against a limit of 4 fails with the caller's error.
  auto too_large = reader->read(entry, 4, CommandError::invalid_archive("entry is too large: big.png"));
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error().text(), "invalid archive: entry is too large: big.png");
  // Exactly at the limit is fine.
  EXPECT_TRUE(reader->read(entry, 5));
}

}  // namespace
}  // namespace brindlework::zip
