// Saving writes each entry while the next one arrives, and opening decodes the next entry while the
// current one travels: neither may lose, reorder or mix up an entry.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/project_read/read_project.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

const nlohmann::json kProject = {
    {"format", "tavrinok-studio"},
    {"version", 3},
    {"requiredPacks", nlohmann::json::array()},
    {"editor", nlohmann::json::object()},
    {"pages", {{{"id", "p1"}, {"layers", nlohmann::json::array()}, {"canvas", nlohmann::json::object()}}}}};

struct Entry {
  std::string name;
  std::string bytes;
};

// Entries of many sizes (empty to 1 MiB) and random bytes; the ".txt" ones are deflated when saved.
// Their names sort in the order given, so the listing order is the order of saving.
std::vector<Entry> varied_entries(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    const std::size_t size = i % 7 == 0 ? 0 : (random() % 4 == 0 ? (1u << 20) : random() % 70'000);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    char name[40];
    std::snprintf(name, sizeof name, "pages/%04d/%s", i, i % 3 == 0 ? "notes.txt" : "picture.png");
    entries.push_back({name, std::move(bytes)});
  }
  return entries;
}

// A transport's lent buffers, as plain memory; counts the ones still held.
struct HeapLender {
  struct Buffer : LentReplyBuffer {
    explicit Buffer(std::size_t size, std::atomic<int>& held) : bytes(size), held(held) { ++held; }
    ~Buffer() override { --held; }
    std::span<char> data() override { return bytes; }
    std::vector<char> bytes;
    std::atomic<int>& held;
  };
  std::atomic<int> held{0};
  ReplyBufferLender lender() {
    return [this](std::size_t size) { return std::make_shared<Buffer>(size, held); };
  }
};

std::string reply_text(const EntryBytes& bytes) {
  return bytes.lent ? std::string(bytes.lent->data().data(), bytes.size) : bytes.owned;
}

class EntryOrder : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (scratch_.path() / name).string(); }

  // Saves as the page does: each append from a worker of its own, once the one before has answered.
  Status save(const std::string& file, const std::vector<Entry>& entries) {
    auto id = begin_project_write(sessions_, file, kProject);
    if (!id) return id.error();
    for (const auto& entry : entries) {
      Status appended = success();
      std::thread worker([&] { appended = append_session_entry(sessions_, *id, entry.name, entry.bytes); });
      worker.join();
      if (!appended) {
        (void)abort_archive_write(sessions_, *id);
        return appended;
      }
    }
    Status finished = finish_archive_write(sessions_, *id);
    if (!finished) (void)abort_archive_write(sessions_, *id);
    return finished;
  }

  test_support::ScratchDir scratch_{"entry-order"};
  ProjectWriteSessions sessions_;
};

TEST_F(EntryOrder, SavedEntriesComeBackInOrderAndByteForByte) {
  const auto entries = varied_entries(120, 1);
  ASSERT_TRUE(save(path("a.tvk"), entries));
  auto reader = zip::ZipReader::open(path("a.tvk"), {.max_entries = 1000});
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), entries.size() + 1);
  EXPECT_EQ(reader->entries()[0].name, "project.json");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const zip::EntryInfo& stored = reader->entries()[i + 1];
    ASSERT_EQ(stored.name, entries[i].name) << "entry " << i;
    auto bytes = reader->read(stored, UINT64_MAX);
    ASSERT_TRUE(bytes) << bytes.error().text();
    EXPECT_TRUE(*bytes == entries[i].bytes) << entries[i].name;
  }
}

// A disk that fills up after `budget` bytes.
class FillingSink : public zip::OutputSink {
 public:
  FillingSink(std::unique_ptr<zip::OutputSink> inner, std::size_t budget) : inner_(std::move(inner)), budget_(budget) {}
  Status write(const void* data, std::size_t size) override {
    if (size > budget_) return CommandError::io("write failed: No space left on device");
    budget_ -= size;
    return inner_->write(data, size);
  }
  Status flush() override { return inner_->flush(); }
  Status close() override { return inner_->close(); }

 private:
  std::unique_ptr<zip::OutputSink> inner_;
  std::size_t budget_;
};

TEST_F(EntryOrder, AWriteThatFailsWhileTheNextEntryArrivesFailsTheSave) {
  test_support::write_file(path("b.tvk"), "old project bytes");
  // The disk fills up in the middle of the entries, in the last one, or with the central directory.
  for (std::size_t budget : {300'000u, 1'000'000u, 1'400'000u}) {
    sessions_.wrap_sink = [budget](std::unique_ptr<zip::OutputSink> inner) {
      return std::make_unique<FillingSink>(std::move(inner), budget);
    };
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i)
      entries.push_back({"pages/" + std::to_string(i) + ".png", std::string(140'000, char('a' + i))});
    Status saved = save(path("b.tvk"), entries);
    ASSERT_FALSE(saved) << budget;
    EXPECT_EQ(saved.error().text(), "I/O error: write failed: No space left on device") << budget;
    EXPECT_EQ(test_support::read_file(path("b.tvk")), "old project bytes") << budget;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1) << budget;
  }
}

TEST_F(EntryOrder, EntriesReadAheadAreTheOnesAskedFor) {
  const auto entries = varied_entries(60, 2);
  ASSERT_TRUE(save(path("c.tvk"), entries));
  HeapLender heap;
  auto read = [&](const std::string& file, const std::string& name, const ReplyBufferLender& lend) {
    auto bytes = read_project_entry_reply(file, name, lend);
    return bytes ? reply_text(*bytes) : "failed: " + bytes.error().text();
  };

  // In listing order, as opening does, with and without lent buffers.
  for (const ReplyBufferLender& lend : {heap.lender(), ReplyBufferLender{}}) {
    for (const auto& entry : entries) ASSERT_TRUE(read(path("c.tvk"), entry.name, lend) == entry.bytes) << entry.name;
  }
  // Out of order: what was read ahead for one entry is never answered for another.
  for (int i : {5, 4, 40, 41, 43, 42, 0, 59, 58}) {
    ASSERT_TRUE(read(path("c.tvk"), entries[i].name, heap.lender()) == entries[i].bytes) << entries[i].name;
  }
  // The file replaced after the next entry was read ahead: the new file's bytes are answered.
  EXPECT_TRUE(read(path("c.tvk"), entries[10].name, heap.lender()) == entries[10].bytes);
  auto replaced = entries;
  replaced[11].bytes = "replaced";
  ASSERT_TRUE(save(path("c.tvk"), replaced));
  EXPECT_TRUE(read(path("c.tvk"), entries[11].name, heap.lender()) == "replaced");
  // Several opens at once, each in its own order of calls, each on a file of its own.
  std::vector<std::string> files;
  for (int f = 0; f < 4; ++f) {
    files.push_back(path("d" + std::to_string(f) + ".tvk"));
    ASSERT_TRUE(save(files.back(), entries));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> opens;
  for (int f = 0; f < 4; ++f) {
    opens.emplace_back([&, f] {
      for (int round = 0; round < 3; ++round) {
        for (const auto& entry : entries) {
          if (read(files[f], entry.name, heap.lender()) != entry.bytes) ++wrong;
        }
      }
    });
  }
  for (auto& open : opens) open.join();
  EXPECT_EQ(wrong.load(), 0);
  // The last entry has nothing after it, so nothing is held ahead once it is read.
  EXPECT_TRUE(read(path("c.tvk"), entries.back().name, heap.lender()) == entries.back().bytes);
  EXPECT_EQ(heap.held.load(), 0);
}

}  // namespace
}  // namespace brindlework
