// Keeping a preview in the store beside writing the same file whole under a temporary name and
// renaming it into place, in a folder already holding `range(0)` previews.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "commands/previews/preview_store.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

// 33 * 1024 = 33,792 bytes per preview. preview_bytes fills exactly this many, so each put and
// each plain write moves the same amount.
constexpr std::size_t kPreviewBytes = 33 * 1024;  // a 512-px stage preview of a print-size page

// The 8-byte leading string, with its length given explicitly, followed by kPreviewBytes - 8 =
// 33,784 bytes of 'p' filler.
std::string preview_bytes() { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(kPreviewBytes - 8, 'p'); }

// Renders i as 64 zero-padded lowercase hex digits; 255, for example, becomes 62 zeros followed by
// "ff". Distinct counters therefore give distinct digests of the same length.
std::string digest_of(std::int64_t i) {
  // 64 digits plus the terminating NUL that snprintf writes.
  char hex[65];
  std::snprintf(hex, sizeof hex, "%064llx", static_cast<unsigned long long>(i));
  return hex;
}

// A fresh folder holding `count` previews.
fs::path folder_of(std::int64_t count, const std::string& bytes) {
  // mkdtemp replaces the trailing XXXXXX in place, which is why it is handed the string's mutable
  // data(). No benchmark can run without the folder, so a failure aborts.
  std::string pattern = (fs::temp_directory_path() / "preview-store-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path folder = pattern;
  for (std::int64_t i = 0; i < count; ++i) {
    // Prefilled names use the store's own naming (preview_file_name) with digests 0 to count-1 at
    // size 512.
    std::FILE* file = std::fopen((folder / preview_file_name({digest_of(i), 512})).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return folder;
}

void BM_PreviewStorePut(benchmark::State& state) {
  const std::string bytes = preview_bytes();
  const fs::path folder = folder_of(state.range(0), bytes);
  const PreviewStore store(folder);
  // Digests start at range(0), past the prefilled 0 to range(0)-1, so every put adds a new name
  // instead of replacing one.
  std::int64_t next = state.range(0);
  for (auto _ : state) {
    if (!store.put({digest_of(next++), 512}, bytes)) state.SkipWithError("not stored");
  }
  fs::remove_all(folder);
}

void BM_PlainAtomicWrite(benchmark::State& state) {
  const std::string bytes = preview_bytes();
  const fs::path folder = folder_of(state.range(0), bytes);
  std::int64_t next = state.range(0);
  for (auto _ : state) {
    // A fresh temporary name in the same folder each iteration keeps the rename within one file
    // system. The condition stops at the first failing step and reports it once.
    std::string temp = (folder / ".tmp-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0 ||
        ::rename(temp.c_str(), (folder / preview_file_name({digest_of(next++), 512})).c_str()) != 0)
      state.SkipWithError("not written");
  }
  fs::remove_all(folder);
}

// The fixed 500 iterations add exactly 500 files to a folder that starts with 0, 2400 or 9600.
// Both benchmarks use the same sizes so their times sit side by side.
BENCHMARK(BM_PreviewStorePut)->Arg(0)->Arg(2400)->Arg(9600)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_PlainAtomicWrite)->Arg(0)->Arg(2400)->Arg(9600)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace brindlework
