/*
 * Exercises ZipWriter by writing archives through FileSink or small test sinks, then reading them
 * back with ZipReader and, when python3 or unzip is installed, with those tools too. The tests
 * cover round trips, Zip64 records for large entry counts, sizes and offsets, DOS timestamps, sink
 * and file-system failures, entries copied from another file descriptor, and names the format
 * cannot hold. Each writer is driven in the order add_entry or add_copied_entry, then finish, then
 * close. After an I/O failure in an add, later adds and finish return Zip-kind errors. Entries
 * rejected for their name leave the writer usable.
 */
#include "zip/zip_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "lib/system_calls.hpp"
#include "test_support.hpp"
#include "zip/zip_format.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework::zip {
namespace {

namespace fs = std::filesystem;

using test_support::have_tool;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// Runs a command, answering its exit status and standard output.
std::pair<int, std::string> run(const std::string& command, const fs::path& output_file) {
  // Standard error is redirected into the same file, so the answered text mixes both streams;
  // WEXITSTATUS turns the wait status from std::system into the command's exit code.
  const int status = std::system((command + " > '" + output_file.string() + "' 2>&1").c_str());
  return {WEXITSTATUS(status), read_file(output_file)};
}

// The same seed always yields the same bytes. Bytes 0..4095 cycle through the 12-character phrase,
// bytes 4096..8191 come from the generator, and the pattern alternates from there.
std::string sample_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  // Half text-like runs, half noise, so deflate has something to find and something it cannot squeeze.
  for (std::size_t i = 0; i < size; ++i)
    out[i] = (i / 4096) % 2 == 0 ? "brindlework "[i % 12] : static_cast<char>(random());
  return out;
}

// Returns the first failing step's status, so close runs only after every add and finish has
// succeeded.
Status write_archive(const fs::path& path,
                     const std::vector<std::tuple<std::string, std::string, Compression, std::uint32_t>>& entries) {
  auto sink = FileSink::create(path);
  if (!sink) return sink.error();
  ZipWriter writer(std::move(*sink));
  for (const auto& [name, data, compression, mode] : entries) {
    if (auto added = writer.add_entry(name, data, compression, mode); !added) return added;
  }
  if (auto finished = writer.finish(); !finished) return finished;
  return writer.close();
}

TEST(ZipWriter, RoundTripThroughOurReaderAndOutsideTools) {
  ScratchDir dir("zip-writer");
  const fs::path archive = dir.path() / "round.zip";
  // The list covers an empty stored entry, an empty deflated entry, a non-ASCII name and a
  // directory named with a trailing slash.
  const std::vector<std::tuple<std::string, std::string, Compression, std::uint32_t>> entries = {
      {"project.json", std::string(5000, '{'), Compression::Deflate, 0644},
      {"pages/page-1/background.png", sample_bytes(300000, 1), Compression::Stored, 0644},
      {"notes/long.txt", sample_bytes(200000, 2), Compression::Deflate, 0600},
      {"empty.bin", "", Compression::Stored, 0644},
      {"empty-deflated.bin", "", Compression::Deflate, 0644},
      {"ページ/画像.png", "japanese name", Compression::Stored, 0644},
      {"folder/", "", Compression::Stored, 0755},
  };
  ASSERT_TRUE(write_archive(archive, entries));

  // max_entries is a reader limit; 100 leaves room for the seven entries written here.
  auto reader = ZipReader::open(archive, {.max_entries = 100});
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), entries.size());
  // Entries are compared by index, so the writer must keep the order in which entries were added.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, data, compression, mode] = entries[i];
    const EntryInfo& entry = reader->entries()[i];
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.method, compression == Compression::Deflate ? kMethodDeflate : kMethodStored) << name;
    // Bit 0x0800 is the zip UTF-8 name flag; it is expected on every entry, including the
    // ASCII-only names.
    EXPECT_NE(entry.flags & 0x0800, 0) << "UTF-8 flag on " << name;
    EXPECT_EQ(entry.unix_mode & 07777, mode) << name;
    EXPECT_EQ(entry.is_directory, name.back() == '/');
    // The file-type bits must read 0040000 (directory) for "folder/" and 0100000 (regular file)
    // for every other entry.
    EXPECT_EQ(entry.unix_mode & 0170000, entry.is_directory ? 0040000u : 0100000u) << name;
    // The read limit of 1 MiB is above the largest entry, which is 300000 bytes.
    auto bytes = reader->read(entry, 1 << 20);
    ASSERT_TRUE(bytes) << bytes.error().text();
    EXPECT_TRUE(*bytes == data) << name;
  }
  // The repeated-phrase half of the sample must make deflate produce fewer bytes than the 200000
  // input bytes.
  EXPECT_LT(reader->find("notes/long.txt")->compressed_size, 200000u);

  if (have_tool("python3")) {
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist(): print(i.filename, i.flag_bits & 0x800, oct(i.external_attr >> 16), i.create_system)\n";
    write_file(dir.path() / "check.py", script);
    auto [status, out] =
        run("python3 '" + (dir.path() / "check.py").string() + "' '" + archive.string() + "'", dir.path() / "out");
    EXPECT_EQ(status, 0) << out;
    // Each line holds the name, the flag bits masked with 0x800 (2048), the mode taken from the
    // top 16 bits of external_attr, and create_system, where 3 means Unix. For example, 0o100644
    // is a regular file with mode 0644.
    EXPECT_NE(out.find("ページ/画像.png 2048 0o100644 3"), std::string::npos) << out;
    EXPECT_NE(out.find("notes/long.txt 2048 0o100600 3"), std::string::npos) << out;
    EXPECT_NE(out.find("folder/ 2048 0o40755 3"), std::string::npos) << out;
  }
  if (have_tool("unzip")) {
    auto [status, out] = run("unzip -t '" + archive.string() + "'", dir.path() / "out");
    EXPECT_EQ(status, 0) << out;
  }
}

TEST(ZipWriter, ManyEntriesUseZip64EndRecords) {
  ScratchDir dir("zip-writer");
  const fs::path archive = dir.path() / "many.zip";
  // 70000 entries exceed 65535, the largest count the classic end record can hold.
  constexpr std::size_t kCount = 70000;  // past the 16-bit entry count
  {
    auto sink = FileSink::create(archive);
    ASSERT_TRUE(sink);
    ZipWriter writer(std::move(*sink));
    for (std::size_t i = 0; i < kCount; ++i) {
      ASSERT_TRUE(writer.add_entry("e/" + std::to_string(i), std::to_string(i * 7), Compression::Stored));
    }
    ASSERT_TRUE(writer.finish());
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(writer.entry_count(), kCount);
    // bytes_written must equal the bytes that actually reached the file after close.
    EXPECT_EQ(writer.bytes_written(), fs::file_size(archive));
  }
  const std::string bytes = read_file(archive);
  // These are the Zip64 end-of-central-directory record and Zip64 locator signatures; the length 4
  // is passed explicitly.
  EXPECT_NE(bytes.rfind(std::string("PK\x06\x06", 4)), std::string::npos);
  EXPECT_NE(bytes.rfind(std::string("PK\x06\x07", 4)), std::string::npos);

  auto reader = ZipReader::open(archive, {.max_entries = kCount});
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), kCount);
  // These indices sit on both sides of the 16-bit boundary, plus the first and last entries.
  for (std::size_t i : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, kCount - 1}) {
    const EntryInfo* entry = reader->find("e/" + std::to_string(i));
    ASSERT_NE(entry, nullptr) << i;
    auto data = reader->read(*entry, 100);
    ASSERT_TRUE(data) << data.error().text();
    EXPECT_EQ(*data, std::to_string(i * 7));
  }
  if (have_tool("python3")) {
    auto [status, out] =
        run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
            "assert z.testzip() is None; print(len(z.infolist()))\" '" +
                archive.string() + "'",
            dir.path() / "out");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, std::to_string(kCount) + "\n");
  }
  if (have_tool("unzip")) {
    auto [status, out] = run("unzip -tq '" + archive.string() + "'", dir.path() / "out");
    EXPECT_EQ(status, 0) << out;
  }
}

// Leaves large writes as holes, so that an archive past 4 GiB costs almost no disk: the one large
// write of the test below is all zeros.
class SparseFileSink : public OutputSink {
 public:
  // end_ tracks the logical file length, holes included. Small writes land at end_ through pwrite,
  // and the file offset is then moved to end_ so the next skip starts from the right place.
  explicit SparseFileSink(const fs::path& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
  ~SparseFileSink() override { ::close(fd_); }
  Status write(const void* data, std::size_t size) override {
    const char* bytes = static_cast<const char*>(data);
    // Only the first byte is inspected, so any write of at least 1 MiB that starts with zero is
    // skipped as a hole.
    if (size >= (1u << 20) && bytes[0] == 0) {
      if (::lseek(fd_, static_cast<off_t>(size), SEEK_CUR) < 0) return CommandError::io("seek failed");
      end_ += size;
      return success();
    }
    if (::pwrite(fd_, data, size, static_cast<off_t>(end_)) != static_cast<ssize_t>(size))
      return CommandError::io("write failed");
    end_ += size;
    ::lseek(fd_, static_cast<off_t>(end_), SEEK_SET);
    return success();
  }
  Status flush() override {
    // Truncating to end_ gives the file its full length even when it ends in a hole, which lseek
    // alone would not do.
    return ::ftruncate(fd_, static_cast<off_t>(end_)) == 0 ? success() : Status(CommandError::io("truncate failed"));
  }

 private:
  int fd_;
  std::uint64_t end_ = 0;
};

TEST(ZipWriter, EntriesPastFourGigabytesUseZip64Fields) {
  // 2^32 + 5 = 4294967301 bytes, just past what a 32-bit size field holds.
  constexpr std::size_t kHuge = (std::size_t{1} << 32) + 5;
  // Untouched anonymous pages all map the one zero page: 4 GiB of input without 4 GiB of memory.
  void* zeros = ::mmap(nullptr, kHuge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_POPULATE, -1, 0);
  if (zeros == MAP_FAILED) GTEST_SKIP() << "cannot map 4 GiB";
  ScratchDir dir("zip-writer");
  const fs::path archive = dir.path() / "huge.zip";
  {
    // The inner scope destroys the writer and its sink, closing the descriptor before the reader
    // opens the file.
    ZipWriter writer(std::make_unique<SparseFileSink>(archive));
    ASSERT_TRUE(
        writer.add_entry("huge.bin", std::string_view(static_cast<const char*>(zeros), kHuge), Compression::Stored));
    ASSERT_TRUE(writer.add_entry("after.txt", "past the 32-bit offsets", Compression::Deflate));
    ASSERT_TRUE(writer.finish());
  }
  ::munmap(zeros, kHuge);

  auto reader = ZipReader::open(archive, {.max_entries = 10});
  ASSERT_TRUE(reader) << reader.error().text();
  const EntryInfo& huge = reader->entries()[0];
  EXPECT_EQ(huge.size, kHuge);
  EXPECT_EQ(huge.compressed_size, kHuge);
  EXPECT_TRUE(reader->check_entry(huge)) << reader->check_entry(huge).error().text();
  const EntryInfo& after = reader->entries()[1];
  // after.txt begins past byte 2^32 + 5, so its offset needs the Zip64 field.
  EXPECT_GT(after.local_header_offset, kHuge);
  auto data = reader->read(after, 100);
  ASSERT_TRUE(data) << data.error().text();
  EXPECT_EQ(*data, "past the 32-bit offsets");

  if (have_tool("python3")) {
    auto [status, out] =
        run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
            "print([(i.filename, i.file_size, i.header_offset > 2**32) for i in z.infolist()]); "
            "print(z.read('after.txt').decode())\" '" +
                archive.string() + "'",
            dir.path() / "out");
    EXPECT_EQ(status, 0) << out;
    // huge.bin sits at offset 0, giving False; after.txt holds 23 bytes and starts beyond 2^32,
    // giving True.
    EXPECT_EQ(out, "[('huge.bin', 4294967301, False), ('after.txt', 23, True)]\npast the 32-bit offsets\n");
  }
}

// DOS time keeps even seconds only, so 11 s is stored as 10. Times before 1980 and after the last
// second of 2107 both come out as the 1980-01-01 minimum. The expected values equal the UTC
// inputs, so no local-time offset is applied.
TEST(ZipWriter, ModificationTimeIsStoredAsUtcDosTime) {
  using namespace std::chrono;
  struct Case {
    sys_seconds when;
    const char* expected;  // python's date_time
  };
  const Case cases[] = {
      {sys_days{2024y / 5 / 6} + 7h + 8min + 11s, "(2024, 5, 6, 7, 8, 10)"},
      {sys_days{1979y / 12 / 31} + 23h, "(1980, 1, 1, 0, 0, 0)"},
      {sys_days{2108y / 1 / 1}, "(1980, 1, 1, 0, 0, 0)"},
      {sys_days{2107y / 12 / 31} + 23h + 59min + 58s, "(2107, 12, 31, 23, 59, 58)"},
  };
  // python3 is the only check of the stored time here, so without it the test has nothing to
  // compare.
  if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
  ScratchDir dir("zip-writer");
  for (const auto& c : cases) {
    // Each case overwrites the same archive path.
    const fs::path archive = dir.path() / "time.zip";
    {
      auto sink = FileSink::create(archive);
      ASSERT_TRUE(sink);
      ZipWriter writer(std::move(*sink));
      ASSERT_TRUE(writer.add_entry("a", "x", Compression::Stored, 0644, c.when));
      ASSERT_TRUE(writer.finish());
      ASSERT_TRUE(writer.close());
    }
    auto [status, out] =
        run("python3 -c \"import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time)\" '" +
                archive.string() + "'",
            dir.path() / "out");
    EXPECT_EQ(out, std::string(c.expected) + "\n");
  }
}

// Fails the n-th write (counting from 1), or the flush.
class FailingSink : public OutputSink {
 public:
  // Passing 0 for fail_write never fails a write, because writes_ is incremented before the
  // comparison and so is at least 1.
  FailingSink(int fail_write, bool fail_flush) : fail_write_(fail_write), fail_flush_(fail_flush) {}
  Status write(const void*, std::size_t) override {
    if (++writes_ == fail_write_) return CommandError::io("No space left on device");
    return success();
  }
  Status flush() override {
    if (fail_flush_) return CommandError::io("Input/output error");
    return success();
  }

 private:
  int fail_write_;
  bool fail_flush_;
  int writes_ = 0;
};

// Each case writes a single entry, so the counter maps write 1 to its local header, write 2 to its
// data, write 3 to the central directory and write 4 to the end records.
TEST(ZipWriter, SinkFailuresAreReportedAndLeaveTheWriterRefusing) {
  struct Case {
    const char* label;
    int fail_write;
    bool fail_flush;
    bool add_fails;
  };
  // add_entry writes the local header, then the data; finish writes the directory, then the end records.
  const Case cases[] = {
      {"local header", 1, false, true}, {"entry data", 2, false, true}, {"central directory", 3, false, false},
      {"end records", 4, false, false}, {"flush", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ZipWriter writer(std::make_unique<FailingSink>(c.fail_write, c.fail_flush));
    const Status added = writer.add_entry("a.txt", "hello", Compression::Deflate);
    if (c.add_fails) {
      ASSERT_FALSE(added);
      EXPECT_EQ(added.error().kind, ErrorKind::Io);
      // CommandError::io texts carry the "I/O error: " prefix in front of the detail.
      EXPECT_EQ(added.error().text(), "I/O error: No space left on device");
      const Status again = writer.add_entry("b.txt", "x", Compression::Stored);
      ASSERT_FALSE(again);
      EXPECT_EQ(again.error().kind, ErrorKind::Zip);
    } else {
      ASSERT_TRUE(added);
    }
    const Status finished = writer.finish();
    ASSERT_FALSE(finished);
    // Failures inside finish are reported as Io. When an add has already failed, finish only
    // refuses, with a Zip-kind error.
    EXPECT_EQ(finished.error().kind, c.add_fails ? ErrorKind::Zip : ErrorKind::Io) << finished.error().text();
  }
}

TEST(ZipWriter, RealFileSystemFailures) {
  // /dev/full accepts the open and refuses every write with ENOSPC.
  if (fs::exists("/dev/full")) {
    auto sink = FileSink::create("/dev/full");
    ASSERT_TRUE(sink);
    ZipWriter writer(std::move(*sink));
    const Status added = writer.add_entry("a", "data", Compression::Stored);
    ASSERT_FALSE(added);
    // FileSink reports the failed write as "write failed: " followed by the system's error text.
    EXPECT_EQ(added.error().text(), "I/O error: write failed: No space left on device");
  }
  ScratchDir dir("zip-writer");
  // A missing parent directory makes create fail, and the system's "No such file or directory"
  // text ends up in detail.
  auto missing = FileSink::create(dir.path() / "no-such-folder" / "a.zip");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_NE(missing.error().detail.find("No such file or directory"), std::string::npos);
}

// The kernel's copy between files, and the copy through memory where the kernel will not copy.
ssize_t copy_refused(int, off_t*, int, off_t*, std::size_t, unsigned) {
  // EXDEV with −1 is how copy_file_range refuses to copy across file systems. The signature
  // matches SystemCalls::copy_file_range so the function can replace it.
  errno = EXDEV;
  return -1;
}

// Moves one piece in the kernel, then refuses as between two file systems.
ssize_t copy_one_piece_then_refuse(int from, off_t* from_offset, int to, off_t* to_offset, std::size_t length,
                                   unsigned flags) {
  // The counter is static, so it persists across calls and across cases. Odd calls move at most
  // 5000 bytes in the kernel and even calls refuse, so a copy must carry on through memory after
  // partial progress.
  static int calls = 0;
  if (++calls % 2 == 0) return copy_refused(from, from_offset, to, to_offset, length, flags);
  return ::copy_file_range(from, from_offset, to, to_offset, std::min<std::size_t>(length, 5000), flags);
}

TEST(ZipWriter, CopiedEntriesArriveWhicheverWayTheBytesAreCopied) {
  ScratchDir dir("zip-writer-copy");
  // The source holds a prefix, the data, then a suffix: the copy takes exactly the range between.
  const std::string data = sample_bytes(3 * OutputSink::kCopyPiece / 2, 11);
  // "prefix" is 6 bytes, which is why the copied range starts at offset 6.
  write_file(dir.path() / "source", "prefix" + data + "suffix");
  const int source = ::open((dir.path() / "source").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  const std::uint32_t crc = format::crc32_of(data);

  const struct {
    const char* label;
    decltype(SystemCalls::copy_file_range) copy;
  } cases[] = {{"in the kernel", &::copy_file_range},
               {"through memory", &copy_refused},
               {"in the kernel, then through memory", &copy_one_piece_then_refuse}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only copy_file_range is replaced; the rest of the current table is kept and installed for
    // this iteration's scope.
    SystemCalls calls = system_calls();
    calls.copy_file_range = c.copy;
    ScopedSystemCalls scoped(calls);
    const fs::path archive = dir.path() / "copy.zip";
    {
      auto sink = FileSink::create(archive);
      ASSERT_TRUE(sink);
      ZipWriter writer(std::move(*sink));
      ASSERT_TRUE(writer.add_entry("first.txt", "before", Compression::Stored));
      ASSERT_TRUE(writer.add_copied_entry("copied.png", kMethodStored, crc, data.size(), {{}, source, 6, data.size()}));
      ASSERT_TRUE(writer.add_entry("last.txt", "after", Compression::Deflate));
      ASSERT_TRUE(writer.finish());
      ASSERT_TRUE(writer.close());
    }
    auto reader = ZipReader::open(archive, {.max_entries = 10});
    ASSERT_TRUE(reader) << reader.error().text();
    // UINT64_MAX imposes no size limit on the read.
    EXPECT_EQ(*reader->read(*reader->find("copied.png"), UINT64_MAX), data);
    EXPECT_EQ(*reader->read(*reader->find("first.txt"), UINT64_MAX), "before");
    EXPECT_EQ(*reader->read(*reader->find("last.txt"), UINT64_MAX), "after");

    // A source that ends before the range does: a clear error, and the archive is given up.
    auto sink = FileSink::create(archive);
    ASSERT_TRUE(sink);
    ZipWriter writer(std::move(*sink));
    // Only data.size() + 6 bytes ("suffix") follow offset 6, so asking for 100 extra bytes leaves
    // 100 − 6 = 94 missing, the number in the expected message.
    const Status short_copy = writer.add_copied_entry("copied.png", kMethodStored, crc, data.size() + 100,
                                                      {{}, source, 6, data.size() + 100});
    ASSERT_FALSE(short_copy);
    EXPECT_EQ(short_copy.error().text(), "I/O error: the file copied from ends 94 bytes before the data to copy");
    // After the short copy, finish still fails because the writer refuses to go on.
    EXPECT_FALSE(writer.finish());
  }
  ::close(source);
}

TEST(ZipWriter, RefusesWhatTheFormatCannotHold) {
  // FailingSink(0, false) never fails, so any error here comes from the writer itself.
  ZipWriter writer(std::make_unique<FailingSink>(0, false));
  const struct {
    std::string name;
    const char* error;
  } cases[] = {
      {std::string(65536, 'n'), "zip error: entry name is longer than 65535 bytes"},
      {"bad\xff.png", "zip error: entry name is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    const Status added = writer.add_entry(c.name, "x", Compression::Stored);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().text(), c.error);
  }
  // Name rejections do not block the writer, so finish still succeeds; once finished, any later
  // add is refused.
  ASSERT_TRUE(writer.finish());
  const Status late = writer.add_entry("late", "x", Compression::Stored);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().text(), "zip error: the archive is already finished");
}

}  // namespace
}  // namespace brindlework::zip
