/*
 * Builds a zip with many small stored entries, one stored entry longer than two ArchiveCheck
 * pieces, and one deflated entry. It then runs ArchiveCheck over a shared ZipReader with different
 * task runners and worker counts. A sound archive must pass every way. After bytes are flipped on
 * disk, the check must fail naming the first damaged entry in directory order, with the reader's
 * CRC-32 text. Waiting twice gives the same answer.
 */
#include "commands/open_project/archive_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

// Runs every task at once on the calling thread, or never (the waiter then does all the work).
TaskRunner at_once() {
  return [](std::function<void()> task) { task(); };
}
TaskRunner never() {
  return [](std::function<void()>) {};
}
TaskRunner on_threads() {
  // Each task is moved into its own detached thread, so only wait() tells the test when the work
  // is done.
  return [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
}

std::string pattern(std::size_t size, char seed) {
  std::string out(size, '\0');
  // Byte i is seed + 7i + i/4093, truncated to char. For example, i = 1 gives seed + 7. The i/4093
  // term shifts the sequence every 4093 bytes, so equal-length stretches of one entry do not
  // repeat exactly.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i * 7 + i / 4093);
  return out;
}

// Flips one byte of the file where `marker` first appears, `shift` bytes further on.
void damage(const fs::path& file, const std::string& marker, std::size_t shift = 0) {
  std::string bytes = test_support::read_file(file);
  // Only the first occurrence is damaged. An ASSERT failure here only returns from this helper,
  // and the test records it as failed.
  const std::size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  // XOR with 0x5a always changes the byte, so the CRC-32 of the entry no longer matches.
  bytes[at + shift] = static_cast<char>(bytes[at + shift] ^ 0x5a);
  test_support::write_file(file, bytes);
}

class ArchiveCheckTest : public ::testing::Test {
 protected:
  // Small stored entries (checked in runs), one stored entry of several pieces, one deflated.
  void SetUp() override {
    std::vector<test_support::ZipEntrySpec> entries{{"project.json", "{}"}};
    for (int i = 0; i < 40; ++i) {
      // Each payload starts with "small-" and its number, which is the marker damage() searches
      // for. Entry 3 comes before entries 30 to 39, so "small-3" is found in entry 3.
      entries.push_back({"pages/p" + std::to_string(i) + "/background.png",
                         "small-" + std::to_string(i) + pattern(300'000, static_cast<char>(i)),
                         zip::Compression::Stored});
    }
    // The "large:" prefix plus 2 * kPiece + 12,345 bytes spans three pieces, the last one partial.
    large_ = "large:" + pattern(2 * ArchiveCheck::kPiece + 12'345, 'L');
    entries.push_back({"pages/big/background.png", large_, zip::Compression::Stored});
    entries.push_back({"pages/text.svg", "deflated-" + std::string(20'000, 's'), zip::Compression::Deflate});
    test_support::write_zip(file_, entries);
  }

  Status check(const TaskRunner& run, std::size_t workers) {
    // 100 entries leaves room for the 43 written here.
    auto reader = zip::ZipReader::open(file_, {.max_entries = 100});
    EXPECT_TRUE(reader) << reader.error().text();
    auto shared = std::make_shared<const zip::ZipReader>(std::move(*reader));
    return ArchiveCheck::start(shared, ArchiveLimits{}, run, workers)->wait();
  }

  test_support::ScratchDir scratch_{"archive-check"};
  const fs::path file_ = scratch_.path() / "vol.tvk";
  std::string large_;
};

TEST_F(ArchiveCheckTest, ASoundArchivePassesHoweverItsTasksRun) {
  EXPECT_TRUE(check(at_once(), 4));
  EXPECT_TRUE(check(never(), 4));
  EXPECT_TRUE(check(on_threads(), 8));
}

TEST_F(ArchiveCheckTest, TheFirstDamagedEntryInDirectoryOrderIsNamedWithTheReadersText) {
  // In the last-byte case the shift is 6 + 2 * kPiece + 12,345 - 1 from the start of "large:",
  // which is the final byte of the entry. Because of the entry order, the second case names
  // pages/p3 even though p31 is listed first.
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::size_t>> damaged;  // marker, shift
    std::string text;
  } cases[] = {
      {"in a run of small entries",
       {{"small-17", 1000}},
       "I/O error: invalid entry data (crc-32 mismatch): pages/p17/background.png"},
      {"two damaged: the earlier is named",
       {{"small-31", 5}, {"small-3", 200'000}},
       "I/O error: invalid entry data (crc-32 mismatch): pages/p3/background.png"},
      {"in the middle piece of a large entry",
       {{"large:", ArchiveCheck::kPiece + 99}},
       "I/O error: invalid entry data (crc-32 mismatch): pages/big/background.png"},
      {"in the last byte of a large entry",
       {{"large:", 2 * ArchiveCheck::kPiece + 12'345 + 5}},
       "I/O error: invalid entry data (crc-32 mismatch): pages/big/background.png"},
  };
  const std::string sound = test_support::read_file(file_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test_support::write_file(file_, sound);
    for (const auto& [marker, shift] : c.damaged) damage(file_, marker, shift);
    // The answer must not depend on how many workers split the entries.
    for (std::size_t workers : {1u, 6u}) {
      const Status checked = check(on_threads(), workers);
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().text(), c.text);
    }
  }
  // A deflated entry is decoded, and fails as decoding it fails.
  test_support::write_file(file_, sound);
  std::string bytes = sound;
  const std::size_t at = bytes.find("pages/text.svg");  // its local header; the data follows the name
  // Flips a byte a few places past the end of the name. The check only requires the entry's name
  // in the error, because the failure is found by decoding, not by a CRC-32 comparison.
  bytes[at + std::string("pages/text.svg").size() + 3] ^= 0x77;
  test_support::write_file(file_, bytes);
  const Status inflated = check(at_once(), 2);
  ASSERT_FALSE(inflated);
  EXPECT_NE(inflated.error().text().find("pages/text.svg"), std::string::npos) << inflated.error().text();
}

TEST_F(ArchiveCheckTest, AnswersTheSameEveryTime) {
  damage(file_, "small-5", 10);
  auto reader = zip::ZipReader::open(file_, {.max_entries = 100});
  ASSERT_TRUE(reader);
  // The check starts with default limits {} and is waited on twice.
  auto check = ArchiveCheck::start(std::make_shared<const zip::ZipReader>(std::move(*reader)), {}, on_threads(), 3);
  const Status first = check->wait();
  const Status second = check->wait();
  ASSERT_FALSE(first);
  ASSERT_FALSE(second);
  EXPECT_EQ(first.error().text(), second.error().text());
  // passed() gives a check that succeeds without any reader.
  EXPECT_TRUE(ArchiveCheck::passed()->wait());
}

}  // namespace
}  // namespace brindlework
