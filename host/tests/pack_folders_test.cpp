/*
 * Tests the scan of pack folders on disk. list_pack_dir reads one folder into LoadedPack values.
 * list_installed_packs and load_all_packs combine the bundled and installed roots held by
 * test_support::PackRoots. list_bundled_pack_ids and is_bundled_pack answer which ids are bundled.
 * Each test lays out folders with make_pack under a fresh PackRoots, then checks the listed ids,
 * their order, the folder each came from and the lines written to stderr.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_folders.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using test_support::PackRoots;
using test_support::write_file;

// Builds a version 1 manifest with one sfx asset whose file is boom.svg. json::update replaces
// each top-level key of `extra` whole, so passing "sfx" swaps the entire asset list rather than
// merging into it.
json manifest(const std::string& id, json extra = json::object()) {
  json value = {{"manifestVersion", 1}, {"id", id},
                {"version", "1.0.0"},   {"author", "a"},
                {"name", {{"ja", id}}}, {"sfx", {{{"id", "boom"}, {"file", "boom.svg"}, {"name", {{"ja", "ドン"}}}}}}};
  value.update(extra);
  return value;
}

// A valid pack folder named `folder` whose manifest says `id`.
fs::path make_pack(const fs::path& packs, const std::string& folder, json content) {
  fs::path dir = packs / folder;
  // Every pack gets boom.svg because the default manifest names it. Whether the folder is valid
  // still depends on `content`, for example an id that differs from `folder`.
  write_file(dir / "pack.json", content.dump());
  write_file(dir / "boom.svg", "<svg/>");
  return dir;
}

std::vector<std::string> ids_of(const std::vector<LoadedPack>& packs) {
  std::vector<std::string> ids;
  for (const auto& pack : packs) ids.push_back(pack.manifest.id);
  std::sort(ids.begin(), ids.end());  // the platform's listing order is not alphabetical
  return ids;
}

TEST(PackFolders, ListingSkipsLinksStrayFilesAndInvalidPacksWithOneLineEach) {
  PackRoots roots;
  const fs::path packs = roots.installed();
  make_pack(packs, "alpha", manifest("alpha"));
  // Only the vertical artwork has to exist.
  make_pack(
      packs, "no-horizontal",
      manifest(
          "no-horizontal",
          {{"sfx",
            {{{"id", "boom"}, {"file", "boom.svg"}, {"fileHorizontal", "gone.svg"}, {"name", {{"ja", "ドン"}}}}}}}));
  // The pack is valid in itself and only linked into the packs folder, so it is skipped for being
  // a link. It adds no line to stderr, as the count of five below shows.
  fs::path elsewhere = make_pack(roots.root() / "elsewhere", "linked", manifest("linked"));
  fs::create_directory_symlink(elsewhere, packs / "linked");
  write_file(packs / "notes.txt", "not a pack");
  make_pack(packs, "wrong-name", manifest("other"));
  // A folder with a staging-style name and no pack.json, which is reported with an I/O error
  // rather than skipped silently.
  fs::create_directories(packs / ".install-123");
  // Replacing boom.svg with a directory of the same name makes the pack count as missing its
  // asset, so a path that merely exists is not enough.
  fs::path folder_asset = make_pack(packs, "folder-asset", manifest("folder-asset"));
  fs::remove(folder_asset / "boom.svg");
  fs::create_directory(folder_asset / "boom.svg");
  // Neither a FIFO nor an oversized manifest may be read.
  fs::create_directories(packs / "fifo");
  // Opening a FIFO for reading blocks until a writer appears, so the listing must refuse it by its
  // file type instead of reading it.
  ASSERT_EQ(::mkfifo((packs / "fifo" / "pack.json").c_str(), 0600), 0);
  // One byte over kMaxManifestBytes, the smallest size that must be refused as too large.
  write_file(packs / "huge" / "pack.json", std::string(kMaxManifestBytes + 1, ' '));

  testing::internal::CaptureStderr();
  auto listed = list_pack_dir(packs);
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(listed) << listed.error().text();
  EXPECT_EQ(ids_of(*listed), (std::vector<std::string>{"alpha", "no-horizontal"}));
  for (const auto& pack : *listed) EXPECT_EQ(pack.folder, packs / pack.manifest.id);

  const std::string prefix = "Skipping invalid asset pack " + packs.string();
  const std::string expected_lines[] = {
      prefix + "/wrong-name: invalid input: pack id does not match its directory\n",
      prefix + "/folder-asset: invalid input: missing asset file: boom.svg\n",
      prefix + "/fifo: invalid input: pack manifest is not a regular file\n",
      prefix + "/huge: invalid input: pack manifest is too large\n",
      prefix + "/.install-123: I/O error: No such file or directory\n",
  };
  // Each expected line must appear. The count of exactly five newlines proves that the link,
  // notes.txt and the two valid packs wrote nothing.
  for (const auto& line : expected_lines) EXPECT_NE(diagnostics.find(line), std::string::npos) << line << diagnostics;
  EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 5) << diagnostics;
}

// A folder that does not exist lists as empty rather than failing. Here the bundled root is
// deleted and the installed root has not been created.
TEST(PackFolders, MissingFoldersAreEmptyAndSaySo) {
  PackRoots roots;
  fs::remove_all(roots.bundled());
  auto missing = list_pack_dir(roots.installed());
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->empty());

  testing::internal::CaptureStderr();
  auto all = list_installed_packs(roots);
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(all) << all.error().text();
  EXPECT_TRUE(all->empty());
  // With both roots empty, list_installed_packs still succeeds but prints one line naming the
  // bundled root and then the installed root.
  EXPECT_EQ(diagnostics,
            "No asset packs found. Searched " + roots.bundled().string() + " and " + roots.installed().string() + "\n");
}

// load_all_packs keys packs by id, and the installed "shared" wins over the bundled one, as
// version 2.0.0 and its folder show. The id still counts as bundled, and that check is case
// sensitive.
TEST(PackFolders, InstalledPackReplacesBuiltInOneOfTheSameIdWhichStillCountsAsBuiltIn) {
  PackRoots roots;
  make_pack(roots.bundled(), "shared", manifest("shared", {{"version", "1.0.0"}}));
  make_pack(roots.bundled(), "only-built-in", manifest("only-built-in"));
  make_pack(roots.installed(), "shared", manifest("shared", {{"version", "2.0.0"}}));

  auto packs = load_all_packs(roots);
  ASSERT_TRUE(packs) << packs.error().text();
  ASSERT_EQ(packs->size(), 2u);
  EXPECT_EQ(packs->at("shared").manifest.version, "2.0.0");
  EXPECT_EQ(packs->at("shared").folder, roots.installed() / "shared");

  auto bundled = list_bundled_pack_ids(roots);
  ASSERT_TRUE(bundled);
  EXPECT_EQ(std::set<std::string>(bundled->begin(), bundled->end()),
            (std::set<std::string>{"shared", "only-built-in"}));
  EXPECT_TRUE(*is_bundled_pack(roots, "shared"));
  EXPECT_FALSE(*is_bundled_pack(roots, "Shared"));
}

// Order is kCorePackId first, then plain byte comparison. "a-b" sorts before "ab" because '-' is
// byte 0x2D and 'b' is 0x62.
TEST(PackFolders, PackOrderPutsTheCorePackFirstThenBytes) {
  PackRoots roots;
  for (const std::string& id : std::vector<std::string>{"b", "ab", std::string(kCorePackId), "a-b"})
    make_pack(roots.installed(), id, manifest(id));
  auto listed = list_installed_packs(roots);
  ASSERT_TRUE(listed) << listed.error().text();
  std::vector<std::string> ids;
  for (const auto& pack : *listed) ids.push_back(pack.id);
  EXPECT_EQ(ids, (std::vector<std::string>{std::string(kCorePackId), "a-b", "ab", "b"}));
  // pack_order_less is strict: a prefix sorts first, and an id is never less than itself.
  EXPECT_TRUE(pack_order_less("a", "ab"));
  EXPECT_FALSE(pack_order_less("ab", "ab"));
}

// The limit counts packs only. 256 packs plus a stray file list fine, while a 257th pack fails the
// whole listing instead of being skipped.
TEST(PackFolders, AtMost256PacksPerFolder) {
  PackRoots roots;
  for (int i = 0; i < 256; ++i)
    make_pack(roots.installed(), "p" + std::to_string(i), manifest("p" + std::to_string(i)));
  write_file(roots.installed() / "stray.txt", "");
  auto fits = list_pack_dir(roots.installed());
  ASSERT_TRUE(fits) << fits.error().text();
  EXPECT_EQ(fits->size(), 256u);

  fs::remove(roots.installed() / "stray.txt");
  make_pack(roots.installed(), "p256", manifest("p256"));
  auto too_many = list_pack_dir(roots.installed());
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().text(), "invalid input: too many installed packs");
}

// Byte 0xFF never occurs in UTF-8, and the name error is what is reported, not the mismatch with
// manifest id "bad".
TEST(PackFolders, FolderNameMustBeText) {
  PackRoots roots;
  fs::path dir = make_pack(roots.installed(), "bad\xff", manifest("bad"));
  auto loaded = load_pack_dir(dir);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().text(), "invalid input: pack directory name must be UTF-8");
}

TEST(PackFolders, ShippedCorePackLoads) {
  // BRINDLEWORK_BUNDLED_PACKS is the shipped packs folder given by the build. It must hold exactly
  // the core pack, with all asset groups, colour presets and one template filled, and horizontal
  // artwork on every written asset.
  auto listed = list_pack_dir(BRINDLEWORK_BUNDLED_PACKS);
  ASSERT_TRUE(listed) << listed.error().text();
  ASSERT_EQ(ids_of(*listed), (std::vector<std::string>{std::string(kCorePackId)}));
  const PackManifest& core = (*listed)[0].manifest;
  ASSERT_TRUE(core.assets);
  EXPECT_FALSE(core.assets->written.empty());
  EXPECT_FALSE(core.assets->effects.empty());
  EXPECT_FALSE(core.assets->bubbles.empty());
  EXPECT_FALSE(core.color_presets.empty());
  EXPECT_EQ(core.templates.size(), 1u);
  for (const auto& asset : core.assets->written) EXPECT_TRUE(asset.file_horizontal) << asset.id;
}

}  // namespace
}  // namespace brindlework
