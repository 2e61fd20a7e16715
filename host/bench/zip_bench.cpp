// Throughput of the zip writer and reader on a project-sized archive of stored entries (200 x 2 MB,
// like a volume of page images), each timed beside Info-ZIP's `zip -0` and `unzip -p` on the same bytes
// within the same run. The counters `vs_zip0` and `vs_unzip` are the outside tool's time over ours:
// above 1 means ours is faster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "zip/zip_reader.hpp"
#include "zip/zip_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace brindlework;
using namespace brindlework::zip;

// 200 entries of 2 << 20 = 2,097,152 bytes each: 419,430,400 bytes per archive.
constexpr int kEntries = 200;
constexpr std::size_t kEntrySize = 2 << 20;

// The outside tools do not fsync, so neither does the sink measured against them.
class UnsyncedFileSink : public OutputSink {
 public:
  explicit UnsyncedFileSink(std::unique_ptr<FileSink> file) : file_(std::move(file)) {}
  Status write(const void* data, std::size_t size) override { return file_->write(data, size); }
  // Reports success without touching the wrapped file, so flush requests from the writer go
  // nowhere. Writes and close still reach the file.
  Status flush() override { return success(); }
  Status close() override { return file_->close(); }

 private:
  std::unique_ptr<FileSink> file_;
};

// Holds each entry both in memory, for our writer, and as a file in dir, for the outside zip tool.
struct Corpus {
  fs::path dir;
  std::vector<std::string> names;
  std::vector<std::string> contents;
  std::string file_list;  // the names, quoted, for the shell

  Corpus() {
    std::string pattern = (fs::temp_directory_path() / "zip-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, and dir takes the resulting name.
    dir = ::mkdtemp(pattern.data());
    std::mt19937_64 random(11);
    for (int i = 0; i < kEntries; ++i) {
      std::string data(kEntrySize, '\0');
      for (std::size_t k = 0; k + 8 <= data.size(); k += 8) {
        const std::uint64_t value = random();
        std::memcpy(data.data() + k, &value, 8);
      }
      // Names run from page-1000.png to page-1199.png. All have the same length, so name order
      // matches numeric order.
      names.push_back("page-" + std::to_string(1000 + i) + ".png");
      std::ofstream(dir / names.back(), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
      contents.push_back(std::move(data));
      // Each name single-quoted with a leading space, for example " 'page-1000.png'", ready to
      // append after the archive name in a shell command.
      file_list += " '" + names.back() + "'";
    }
  }
  ~Corpus() { fs::remove_all(dir); }
};

Corpus& corpus() {
  static Corpus instance;
  return instance;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// True only when the shell command exits with status 0, so a missing tool counts as a failure.
bool run_shell(const std::string& command) { return std::system(command.c_str()) == 0; }

void BM_WriteStored(benchmark::State& state) {
  Corpus& c = corpus();
  const fs::path ours = c.dir / "ours.zip";
  const fs::path theirs = c.dir / "zip0.zip";
  double our_total = 0;
  double their_total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto file = FileSink::create(ours);
    if (!file) {
      state.SkipWithError(file.error().text().c_str());
      return;
    }
    // Ours writes through the unsynced sink, matching the outside tool, which does not fsync.
    ZipWriter writer(std::make_unique<UnsyncedFileSink>(std::move(*file)));
    for (int i = 0; i < kEntries; ++i) {
      if (!writer.add_entry(c.names[i], c.contents[i], Compression::Stored)) {
        state.SkipWithError("add_entry failed");
        return;
      }
    }
    // finish and close both fall inside the timed span, so the archive is complete on disk before
    // the timer stops.
    if (!writer.finish() || !writer.close()) {
      state.SkipWithError("finish failed");
      return;
    }
    const double ours_seconds = seconds_since(start);
    // Only our time drives the reported iteration time; the tool's time goes into their_total for
    // the ratio.
    state.SetIterationTime(ours_seconds);
    our_total += ours_seconds;

    // Removed first so zip builds a fresh archive instead of updating the previous one.
    fs::remove(theirs);
    const auto tool_start = std::chrono::steady_clock::now();
    if (!run_shell("cd '" + c.dir.string() + "' && zip -0 -q -X zip0.zip" + c.file_list)) {
      state.SkipWithError("zip -0 failed or is not installed");
      return;
    }
    their_total += seconds_since(tool_start);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
  // Their time over ours: for example, 1.2 s against 0.8 s gives 1.5, meaning ours is faster.
  state.counters["vs_zip0"] = their_total / our_total;
}

void BM_ReadStored(benchmark::State& state) {
  Corpus& c = corpus();
  // Both read the archive made by `zip -0`, so neither reads its own writer's output.
  const fs::path archive = c.dir / "read.zip";
  // Built only if absent, so repeated runs in the same process reuse one archive.
  if (!fs::exists(archive) && !run_shell("cd '" + c.dir.string() + "' && zip -0 -q -X read.zip" + c.file_list)) {
    state.SkipWithError("zip -0 failed or is not installed");
    return;
  }
  double our_total = 0;
  double their_total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // An entry limit of 32768 sits far above the 200 entries.
    auto reader = ZipReader::open(archive, {.max_entries = 32768});
    if (!reader) {
      state.SkipWithError(reader.error().text().c_str());
      return;
    }
    std::size_t total = 0;
    for (const EntryInfo& entry : reader->entries()) {
      // Each entry may be at most 256 << 20 = 256 MiB, well above its 2 MiB.
      auto data = reader->read(entry, 256 << 20);
      if (!data) {
        state.SkipWithError(data.error().text().c_str());
        return;
      }
      total += data->size();
      benchmark::DoNotOptimize(data->data());
    }
    const double ours_seconds = seconds_since(start);
    state.SetIterationTime(ours_seconds);
    our_total += ours_seconds;

    const auto tool_start = std::chrono::steady_clock::now();
    // unzip -p writes every entry's content to standard output, which is discarded.
    if (!run_shell("unzip -p '" + archive.string() + "' > /dev/null")) {
      state.SkipWithError("unzip -p failed or is not installed");
      return;
    }
    their_total += seconds_since(tool_start);
    // The total is checked after both reads are timed: 200 * 2,097,152 bytes, or the run is marked
    // skipped.
    if (total != std::size_t{kEntries} * kEntrySize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
  state.counters["vs_unzip"] = their_total / our_total;
}

// Five iterations each, every one timing ours and the outside tool once.
BENCHMARK(BM_WriteStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
