/*
 * Tests the lookup of the settings folder, the installed-packs folder and the bundled-packs folder
 * against a FakeApp whose environment and executable folder each test sets. The first two follow
 * the XDG base-directory variables, read again at each call, and fall back to HOME. The bundled
 * folder is chosen between two candidates beside the executable without creating either.
 */
#include "lib/folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using test_support::FakeApp;
using test_support::ScratchDir;
using test_support::write_file;

// With only HOME set, settings fall back to HOME/.config and data to HOME/.local/share, each
// followed by the app's folder name.
TEST(Folders, FollowTheXdgBaseDirectoriesAtEveryCall) {
  FakeApp app;
  app.env = {{"HOME", "/home/u"}};
  EXPECT_EQ(*app_data_dir(app), "/home/u/.config/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/home/u/.local/share/org.brindlework.editor/packs");

  // The same FakeApp is changed in place, so the next answers show that nothing from the earlier
  // calls was kept.
  app.env["XDG_CONFIG_HOME"] = "/cfg";
  app.env["XDG_DATA_HOME"] = "/data";
  EXPECT_EQ(*app_data_dir(app), "/cfg/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/data/org.brindlework.editor/packs");

  // Relative and empty values are ignored, as the base-directory rules say.
  app.env["XDG_CONFIG_HOME"] = "relative/cfg";
  // An empty XDG_DATA_HOME counts as unset, just as the relative XDG_CONFIG_HOME above does.
  app.env["XDG_DATA_HOME"] = "";
  EXPECT_EQ(*app_data_dir(app), "/home/u/.config/org.brindlework.editor");
  EXPECT_EQ(*installed_packs_dir(app), "/home/u/.local/share/org.brindlework.editor/packs");
}

// An empty env has neither HOME nor any XDG variable, so there is nothing to build a path from.
TEST(Folders, WithoutAnyHomeTheLookupFailsAsInvalidInput) {
  FakeApp app;
  auto result = app_data_dir(app);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::InvalidInput);
  EXPECT_FALSE(installed_packs_dir(app));
}

TEST(Folders, BundledPacksPreferResourcesThenPacksAndNeverCreateAnything) {
  ScratchDir dir("brindlework-folders");
  FakeApp app;
  app.exe_dir = dir.path();
  // Neither exists: the first candidate, not created.
  EXPECT_EQ(*bundled_packs_dir(app), dir.path() / "resources" / "packs");
  // Answering resources/packs must not make the folder appear on disk.
  EXPECT_FALSE(fs::exists(dir.path() / "resources"));

  fs::create_directories(dir.path() / "packs");
  EXPECT_EQ(*bundled_packs_dir(app), dir.path() / "packs");

  // A plain file named like the first candidate does not count.
  fs::create_directories(dir.path() / "resources");
  // A regular file at resources/packs is passed over, so the second candidate, packs, is still
  // answered.
  write_file(dir.path() / "resources" / "packs", "not a folder");
  EXPECT_EQ(*bundled_packs_dir(app), dir.path() / "packs");

  // The file is removed first because create_directories throws when a non-folder already holds
  // the path.
  fs::remove(dir.path() / "resources" / "packs");
  fs::create_directories(dir.path() / "resources" / "packs");
  // Once resources/packs is a real folder, it wins over packs again.
  EXPECT_EQ(*bundled_packs_dir(app), dir.path() / "resources" / "packs");
}

}  // namespace
}  // namespace brindlework
