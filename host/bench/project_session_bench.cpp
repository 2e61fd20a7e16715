// Saving and reopening a 200-page project (200 images of 2 MB) through the write-session and
// read commands, beside a plain write and read of the same bytes to the same folder in the same run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "commands/open_project/project_pictures.hpp"
#include "commands/project_read/read_project.hpp"
#include "commands/project_session/write_sessions.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

// 200 pages of 2 MiB each: total_bytes gives 200 * 2,097,152 = 419,430,400 bytes. Every byte
// counter here is based on that figure.
constexpr int kPages = 200;
constexpr std::size_t kImageSize = 2 * 1024 * 1024;

// Built once per process through fixture(). It holds the temporary folder, each page's image, each
// image's entry name, and the project JSON whose pages point at those names.
struct Fixture {
  fs::path dir;
  std::vector<std::string> images;
  std::vector<std::string> names;
  nlohmann::json project;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "project-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    // Incompressible bytes, like the PNG images they stand for.
    std::mt19937_64 random(7);
    for (int i = 0; i < kPages; ++i) {
      std::string image(kImageSize, '\0');
      // Fills 8 bytes at a time from the generator seeded with 7, so every run gets the same
      // images. kImageSize is a multiple of 8, so no tail byte stays zero.
      for (std::size_t at = 0; at + 8 <= image.size(); at += 8) {
        const std::uint64_t word = random();
        std::memcpy(image.data() + at, &word, 8);
      }
      images.push_back(std::move(image));
      // Entry i is named "pages/page-<i>/background.png", and the same string becomes page i's
      // "background" field, so the JSON and the archive entries agree.
      names.push_back("pages/page-" + std::to_string(i) + "/background.png");
    }
    nlohmann::json pages = nlohmann::json::array();
    for (int i = 0; i < kPages; ++i) {
      pages.push_back({{"id", "page-" + std::to_string(i)},
                       {"layers", nlohmann::json::array()},
                       {"canvas", {{"width", 1066}, {"height", 1491}}},
                       {"background", names[i]}});
    }
    project = {{"format", "tavrinok-studio"},
               {"version", 3},
               {"requiredPacks", nlohmann::json::array()},
               {"editor", {{"zoom", 0.45}}},
               {"pages", pages}};
  }
  // Removing the folder also removes every archive and plain file the benchmarks wrote into it. As
  // a function-local static, the fixture is destroyed at process exit.
  ~Fixture() { fs::remove_all(dir); }
};

// The 400 MiB of images are generated on first use only and then shared by every benchmark.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

std::uint64_t total_bytes() { return static_cast<std::uint64_t>(kPages) * kImageSize; }

// One full save: begin a session for path with the project JSON, append each of the 200 images
// under its name, then finish the archive. The first failing step marks the benchmark skipped with
// the error's text and returns, so later steps are not attempted.
void save_project(ProjectWriteSessions& sessions, const std::string& path, benchmark::State& state) {
  auto& f = fixture();
  auto id = begin_project_write(sessions, path, f.project);
  if (!id) return state.SkipWithError(id.error().text().c_str());
  for (int i = 0; i < kPages; ++i) {
    if (auto appended = append_session_entry(sessions, *id, f.names[i], f.images[i]); !appended) {
      return state.SkipWithError(appended.error().text().c_str());
    }
  }
  if (auto finished = finish_archive_write(sessions, *id); !finished) {
    return state.SkipWithError(finished.error().text().c_str());
  }
}

void BM_SaveProject(benchmark::State& state) {
  ProjectWriteSessions sessions;
  const std::string path = (fixture().dir / "bench.tvk").string();
  // The same sessions and path are reused each iteration, so each save replaces the archive
  // written by the one before.
  for (auto _ : state) save_project(sessions, path, state);
  // iterations * 419,430,400 bytes; with Iterations(3) that is 1,258,291,200.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

void BM_OpenProject(benchmark::State& state) {
  ProjectWriteSessions sessions;
  const std::string path = (fixture().dir / "open.tvk").string();
  // Written once before the loop, so only the listing and the entry reads are timed.
  save_project(sessions, path, state);
  for (auto _ : state) {
    auto listing = read_project_file(path);
    if (!listing) return state.SkipWithError(listing.error().text().c_str());
    for (const auto& entry : listing->entries) {
      // Each entry is read with its own call, by archive path and entry path, just as
      // BM_OpenManySmallEntries measures per entry.
      auto bytes = read_project_entry(path, entry.path);
      if (!bytes) return state.SkipWithError(bytes.error().text().c_str());
      benchmark::DoNotOptimize(bytes->data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

// The same bytes with the same durability: one file, synced, renamed into place.
void BM_PlainFileWrite(benchmark::State& state) {
  auto& f = fixture();
  const fs::path temp = f.dir / "plain.part";
  const fs::path destination = f.dir / "plain.bin";
  for (auto _ : state) {
    // O_TRUNC restarts the file each iteration. Writing plain.part, then syncing and renaming it
    // onto plain.bin, mirrors a save's write-then-replace.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return state.SkipWithError("cannot create the plain file");
    for (const auto& image : f.images) {
      if (::write(fd, image.data(), image.size()) != static_cast<ssize_t>(image.size())) {
        ::close(fd);
        return state.SkipWithError("short write");
      }
    }
    ::fsync(fd);
    ::close(fd);
    fs::rename(temp, destination);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

void BM_PlainFileRead(benchmark::State& state) {
  auto& f = fixture();
  const fs::path path = f.dir / "plain-read.bin";
  {
    // The file to read is written once, outside the timed loop. The (void)! form discards each
    // write's result without a warning.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (const auto& image : f.images) (void)!::write(fd, image.data(), image.size());
    ::close(fd);
  }
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (int i = 0; i < kPages; ++i) {
      // A fresh 2 MiB buffer per image, so each read also pays one allocation.
      std::string chunk(kImageSize, '\0');
      if (::read(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
        ::close(fd);
        return state.SkipWithError("short read");
      }
      benchmark::DoNotOptimize(chunk.data());
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

// Opening reads every entry with its own call; the time per entry must stay flat as entries grow.
void BM_OpenManySmallEntries(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  // One archive per entry count, so the 1000, 8000 and 32000 runs do not overwrite each other.
  const std::string path = (fixture().dir / ("many-" + std::to_string(count) + ".tvk")).string();
  {
    ProjectWriteSessions sessions;
    auto id = begin_project_write(sessions, path, fixture().project);
    if (!id) return state.SkipWithError(id.error().text().c_str());
    // 512 bytes per entry: even 32,000 entries total only about 16 MB, so per-entry cost dominates
    // over bytes read.
    const std::string small(512, 's');
    for (int i = 0; i < count; ++i) {
      (void)append_session_entry(sessions, *id, "uploads/upload-" + std::to_string(i) + ".png", small);
    }
    if (!finish_archive_write(sessions, *id)) return state.SkipWithError("save failed");
  }
  for (auto _ : state) {
    auto listing = read_project_file(path);
    if (!listing) return state.SkipWithError(listing.error().text().c_str());
    for (const auto& entry : listing->entries) benchmark::DoNotOptimize(read_project_entry(path, entry.path));
  }
  // Items rather than bytes: iterations * count entries, so the per-item time can be compared
  // across the three counts.
  state.SetItemsProcessed(state.iterations() * count);
}

// The host's own save of an open project, beside BM_PlainFileWrite: every stored entry copied from the
// open file and one small picture new, or every picture new (handed over outside the timed part).
struct OpenedForSave {
  ProjectPictures pictures;
  ProjectWriteSessions sessions;
  std::string path;
  // Each stored entry's path with the picture id it was opened as; every save starts from a copy
  // of this list.
  std::vector<SavedEntry> entries;
};

// Saves the fixture project under name, opens it through pictures, checks its archive and records
// its entries. On any failure it marks the benchmark skipped and returns false.
bool open_for_save(OpenedForSave& opened, const std::string& name, benchmark::State& state) {
  opened.path = (fixture().dir / name).string();
  save_project(opened.sessions, opened.path, state);
  auto project = opened.pictures.open_project(opened.path);
  if (!project) {
    state.SkipWithError(project.error().text().c_str());
    return false;
  }
  if (auto checked = opened.pictures.check_archive(project->archive); !checked) {
    state.SkipWithError(checked.error().text().c_str());
    return false;
  }
  for (const auto& entry : project->entries) opened.entries.push_back({entry.path, entry.picture.id});
  return true;
}

void BM_SaveOpenProjectOneChange(benchmark::State& state) {
  OpenedForSave opened;
  if (!open_for_save(opened, "one-change.tvk", state)) return;
  const std::string mark(4096, 'm');
  for (auto _ : state) {
    // Held before the timer starts, so holding the 4096-byte picture is not timed.
    auto held = opened.pictures.hold_picture("pages/page-0/mark.png", mark);
    if (!held) return state.SkipWithError(held.error().text().c_str());
    // A per-iteration copy keeps opened.entries unchanged, so each save adds exactly one new
    // entry.
    auto entries = opened.entries;
    entries.push_back({"pages/page-0/mark.png", held->id});
    const auto start = std::chrono::steady_clock::now();
    if (auto saved = opened.pictures.save_project(opened.sessions, opened.path, fixture().project, entries); !saved)
      return state.SkipWithError(saved.error().text().c_str());
    // With UseManualTime, this value alone is the iteration's time, so hold and release are left
    // out.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Released after timing so the next iteration holds its mark again from scratch.
    opened.pictures.release_pictures({held->id});
  }
  // Counts the whole 400 MiB image set, even though only one picture is new, so the figure lines
  // up with BM_PlainFileWrite rather than with the bytes newly written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

void BM_SaveOpenProjectAllNew(benchmark::State& state) {
  OpenedForSave opened;
  if (!open_for_save(opened, "all-new.tvk", state)) return;
  auto& f = fixture();
  for (auto _ : state) {
    std::vector<SavedEntry> entries;
    for (int i = 0; i < kPages; ++i) {
      // All 200 images are held anew every iteration, outside the timed part.
      auto held = opened.pictures.hold_picture(f.names[i], f.images[i]);
      if (!held) return state.SkipWithError(held.error().text().c_str());
      entries.push_back({f.names[i], held->id});
    }
    const auto start = std::chrono::steady_clock::now();
    if (auto saved = opened.pictures.save_project(opened.sessions, opened.path, f.project, entries); !saved)
      return state.SkipWithError(saved.error().text().c_str());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::vector<std::uint64_t> ids;
    for (const auto& entry : entries) ids.push_back(entry.picture);
    // Every id held this iteration is released, so held pictures do not pile up across iterations.
    opened.pictures.release_pictures(ids);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

// Three iterations for each 400 MiB case. Real time includes I/O waits, and the two manual-time
// benchmarks report only their save calls.
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SaveOpenProjectOneChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SaveOpenProjectAllNew)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// No fixed iteration count here, so the library chooses one for each entry count.
BENCHMARK(BM_OpenManySmallEntries)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace brindlework
