#pragma once

// Helpers the host tests share: scratch folders, whole-file reads and writes, and fake app handles.

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "lib/app_handle.hpp"
#include "zip/zip_writer.hpp"

namespace brindlework::test_support {

// A fresh folder in the system's temporary folder, removed with all it holds when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "brindlework") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // Thrown rather than asserted so that a fixture member fails its test too.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file, or "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the bytes as they stand, creating missing parent folders.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The files that a store kept aside in `folder` as "<name>.damaged-<UTC time>", by name.
inline std::vector<std::filesystem::path> damaged_copies(const std::filesystem::path& folder, std::string_view name) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    if (item.path().filename().string().starts_with(std::string(name) + ".damaged-")) found.push_back(item.path());
  }
  return found;
}

// Whether an outside program is on PATH; tests that compare with one skip without it.
inline bool have_tool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// One entry of an archive a test builds: name, bytes, how they are stored and the Unix mode.
struct ZipEntrySpec {
  std::string name;
  std::string data;
  zip::Compression compression = zip::Compression::Deflate;
  std::uint32_t unix_mode = 0644;
};

// Writes a zip archive with our own writer; throws when it cannot, so a fixture failure fails its test.
inline void write_zip(const std::filesystem::path& path, const std::vector<ZipEntrySpec>& entries) {
  auto fail = [](const CommandError& error) { throw std::runtime_error("writing a test archive: " + error.text()); };
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  auto sink = zip::FileSink::create(path);
  if (!sink) fail(sink.error());
  zip::ZipWriter writer(std::move(*sink));
  for (const auto& entry : entries) {
    if (auto added = writer.add_entry(entry.name, entry.data, entry.compression, entry.unix_mode); !added) {
      fail(added.error());
    }
  }
  if (auto finished = writer.finish(); !finished) fail(finished.error());
  if (auto closed = writer.close(); !closed) fail(closed.error());
}

// An app handle with a made-up environment and executable folder.
class FakeApp : public AppHandle {
 public:
  std::map<std::string, std::string> env;
  std::filesystem::path exe_dir;

  std::optional<std::string> environment(std::string_view name) const override {
    auto found = env.find(std::string(name));
    if (found == env.end()) return std::nullopt;
    return found->second;
  }
  Result<std::filesystem::path> executable_dir() const override { return exe_dir; }
};

// A scratch root laid out like a user's machine: HOME at the root, the data home in data/ and the
// executable in bin/ with an empty built-in packs folder beside it.
class PackRoots : public FakeApp {
 public:
  explicit PackRoots(std::string_view prefix = "brindlework-packs") : scratch_(prefix) {
    env = {{"XDG_DATA_HOME", (root() / "data").string()}, {"HOME", root().string()}};
    exe_dir = root() / "bin";
    std::filesystem::create_directories(bundled());
  }

  const std::filesystem::path& root() const { return scratch_.path(); }
  std::filesystem::path bundled() const { return root() / "bin" / "resources" / "packs"; }
  std::filesystem::path installed() const { return root() / "data" / "org.brindlework.editor" / "packs"; }

 private:
  ScratchDir scratch_;
};

}  // namespace brindlework::test_support
