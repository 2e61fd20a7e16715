#include "lib/folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace brindlework {
namespace {

namespace fs = std::filesystem;

class FakeApp : public AppHandle {
 public:
  std::map<std::string, std::string> env;
  fs::path exe_dir;
  std::optional<std::string> environment(std::string_view name) const override {
    auto found = env.find(std::string(name));
    if (found == env.end()) return std::nullopt;
    return found->second;
  }
  Result<fs::path> executable_dir() const override { return exe_dir; }
};

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/brindlework-folders-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(Folders, FollowTheXdgBaseDirectoriesAtEveryCall) {
  FakeApp app;
  app.env = {{"HOME", "/home/u"}};
  EXPECT_EQ(*app_data_dir(app), "/home/u/.config/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/home/u/.local/share/org.brindlework.editor/packs");

  app.env["XDG_CONFIG_HOME"] = "/cfg";
  app.env["XDG_DATA_HOME"] = "/data";
  EXPECT_EQ(*app_data_dir(app), "/cfg/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/data/org.brindlework.editor/packs");

  // Relative and empty values are ignored, as the base-directory rules say.
  app.env["XDG_CONFIG_HOME"] = "relative/cfg";
  app.env["XDG_DATA_HOME"] = "";
  EXPECT_EQ(*app_data_dir(app), "/home/u/.config/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/home/u/.local/share/org.brindlework.editor/packs");
}

TEST(Folders, WithoutAnyHomeTheLookupFailsAsInvalidInput) {
  FakeApp app;
  auto result = app_data_dir(app);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::InvalidInput);
  EXPECT_FALSE(installed_packs_dir(app));
}

TEST(Folders, BundledPacksPreferResourcesThenPacksAndNeverCreateAnything) {
  TempDir dir;
  FakeApp app;
  app.exe_dir = dir.path;
  // Neither exists: the first candidate, not created.
  EXPECT_EQ(*bundled_packs_dir(app), dir.path / "resources" / "packs");
  EXPECT_FALSE(fs::exists(dir.path / "resources"));

  fs::create_directories(dir.path / "packs");
  EXPECT_EQ(*bundled_packs_dir(app), dir.path / "packs");

  // A plain file named like the first candidate does not count.
  fs::create_directories(dir.path / "resources");
  std::ofstream(dir.path / "resources" / "packs") << "not a folder";
  EXPECT_EQ(*bundled_packs_dir(app), dir.path / "packs");

  fs::remove(dir.path / "resources" / "packs");
  fs::create_directories(dir.path / "resources" / "packs");
  EXPECT_EQ(*bundled_packs_dir(app), dir.path / "resources" / "packs");
}

}  // namespace
}  // namespace brindlework
