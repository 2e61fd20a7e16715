/*
 * Tests read_pack_archive, which opens a pack's zip file and returns the manifest and the pack's
 * files in archive order, or refuses the archive with a single error text. Archives are built by
 * write_zip from ZipEntrySpec lists in the fixture's scratch folder. refusal turns a read into its
 * error text, or "" on success, so cases can be tabulated. The tests cover where the pack folder
 * is found, the order in which refusals are checked, entry count and size limits, artwork checks
 * and rewriting, files that are no archives, and archives made by Python's zipfile with four
 * compression methods.
 */
#include "commands/packs/archive/pack_archive.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "commands/packs/pack_folders.hpp"
#include "svg_samples.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using test_support::entity_bomb_svg;
using test_support::have_tool;
using test_support::kIllustratorRootExpanded;
using test_support::kIllustratorSvg;
using test_support::padded_svg;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;
using test_support::write_zip;
using test_support::ZipEntrySpec;
using zip::Compression;

// update replaces top-level keys wholesale, so an extra "sfx" swaps the whole asset list and an
// extra "manifestVersion" overrides the version.
json manifest(const std::string& id = "my-pack", json extra = json::object()) {
  json value = {
      {"manifestVersion", 1},       {"id", id},
      {"version", "1.0.0"},         {"author", "a"},
      {"name", {{"ja", "パック"}}}, {"sfx", {{{"id", "boom"}, {"file", "art/boom.svg"}, {"name", {{"ja", "ドン"}}}}}}};
  value.update(extra);
  return value;
}

// A pack's entries inside `folder` ("" for the top level).
std::vector<ZipEntrySpec> pack_entries(const std::string& folder = "", json content = manifest()) {
  // Only the manifest and the one artwork it names, so the pack is valid unless `content` makes it
  // otherwise; a json::array() content gives a manifest the reader refuses as JSON.
  return {{folder + "pack.json", content.dump()}, {folder + "art/boom.svg", "<svg>ドン</svg>"}};
}

// Both lists are taken by value, so callers can combine temporaries without copying them first.
std::vector<ZipEntrySpec> plus(std::vector<ZipEntrySpec> entries, std::vector<ZipEntrySpec> more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

// Gives the paths in the order read_pack_archive answered them, which the tests compare against
// archive order.
std::vector<std::string> paths_of(const ReadPack& pack) {
  std::vector<std::string> paths;
  for (const auto& file : pack.files) paths.push_back(file.path);
  return paths;
}

class PackArchive : public testing::Test {
 protected:
  // Every call writes to the same default name, so each case in a test replaces the previous
  // archive.
  fs::path archive(const std::vector<ZipEntrySpec>& entries, const std::string& name = "pack.zip") {
    const fs::path path = dir_.path() / name;
    write_zip(path, entries);
    return path;
  }
  // The error text of a refused archive, or "" when it was read.
  std::string refusal(const std::vector<ZipEntrySpec>& entries) {
    auto read = read_pack_archive(archive(entries));
    return read ? "" : read.error().text();
  }

  ScratchDir dir_{"pack-archive"};
};

TEST_F(PackArchive, TopLevelPackKeepsArchiveOrderSkipsFoldersAndTakesANestedManifestAsAFile) {
  // Mode 040755 marks "art/" as a Unix folder and "extras\\" ends in a backslash; both are left
  // out of files. inner/pack.json is a plain file, because only the top-level manifest defines the
  // pack.
  auto read = read_pack_archive(archive({
      {"art/", "", Compression::Stored, 040755},
      {"art/boom.svg", "<svg>ドン</svg>"},
      {"extras\\", "", Compression::Stored},
      {"pack.json", manifest().dump()},
      {"inner/pack.json", manifest("inner").dump(), Compression::Stored},
  }));
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read->manifest.id, "my-pack");
  // The paths follow archive order, not sorted order: art/boom.svg comes before pack.json because
  // it was stored first.
  EXPECT_EQ(paths_of(*read), (std::vector<std::string>{"art/boom.svg", "pack.json", "inner/pack.json"}));
  EXPECT_EQ(read->files[0].bytes, "<svg>ドン</svg>");
  EXPECT_EQ(read->files[2].bytes, manifest("inner").dump());
}

TEST_F(PackArchive, SingleTopLevelFolderIsThePackWhateverItsNameAndOtherFoldersAreIgnored) {
  // The only top-level folder with a pack.json is taken as the pack, and its prefix is stripped
  // from every path. __MACOSX and README.txt are not part of it.
  auto read = read_pack_archive(
      archive(plus(pack_entries("Downloaded Pack v1/"), {
                                                            {"__MACOSX/", "", Compression::Stored, 040755},
                                                            {"__MACOSX/Downloaded Pack v1/._pack.json", "junk"},
                                                            {"README.txt", "read me"},
                                                        })));
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read->manifest.id, "my-pack");
  EXPECT_EQ(paths_of(*read), (std::vector<std::string>{"pack.json", "art/boom.svg"}));
}

TEST_F(PackArchive, RefusalsInCheckOrder) {
  // Names a horizontal file that pack_entries never writes, so only the horizontal check can fail.
  json horizontal = manifest("my-pack", {{"sfx",
                                          {{{"id", "boom"},
                                            {"file", "art/boom.svg"},
                                            {"fileHorizontal", "art/boom-h.svg"},
                                            {"name", {{"ja", "ドン"}}}}}}});
  struct Case {
    const char* what;
    std::vector<ZipEntrySpec> entries;
    std::string expected;
  };
  // Each archive is wrong in one way only. The unsafe-entry texts quote the path relative to the
  // pack folder (without "p/"). A pack.json two folders deep counts as missing. Mode 0120777 is a
  // Unix symbolic link. "My Pack" fails with the directory-mismatch text rather than an id-format
  // text.
  const std::vector<Case> cases = {
      {"no manifest", {{"art/boom.svg", "<svg/>"}}, "invalid archive: pack.json is missing"},
      {"manifest two folders deep", pack_entries("a/b/"), "invalid archive: pack.json is missing"},
      {"two packs", plus(pack_entries("one/"), pack_entries("two/")),
       "invalid archive: the archive contains more than one pack"},
      {"a parent component", plus(pack_entries("p/"), {{"p/art/../../evil.svg", "x"}}),
       "invalid archive: unsafe pack entry: art/../../evil.svg"},
      {"a backslash", plus(pack_entries(), {{"art\\evil.svg", "x"}}),
       "invalid archive: unsafe pack entry: art\\evil.svg"},
      {"an absolute path", plus(pack_entries(), {{"/etc/evil", "x"}}), "invalid archive: unsafe pack entry: /etc/evil"},
      {"a drive letter", plus(pack_entries(), {{"C:/evil", "x"}}), "invalid archive: unsafe pack entry: C:/evil"},
      {"a doubled slash", plus(pack_entries(), {{"art//boom.svg", "x"}}),
       "invalid archive: unsafe pack entry: art//boom.svg"},
      {"a link inside the pack",
       plus(pack_entries("p/"), {{"p/art/link.svg", "/etc/passwd", Compression::Stored, 0120777}}),
       "invalid archive: symbolic links are not allowed"},
      {"a missing horizontal file", pack_entries("", horizontal),
       "invalid archive: missing asset file: art/boom-h.svg"},
      {"a missing vertical file",
       {{"pack.json", manifest().dump()}},
       "invalid archive: missing asset file: art/boom.svg"},
      {"an oversized manifest",
       {{"pack.json", std::string(kMaxManifestBytes + 1, ' ')}},
       "invalid archive: pack manifest is too large"},
      {"a manifest version from the future", pack_entries("", manifest("my-pack", {{"manifestVersion", 3}})),
       "unsupported format: manifest version 3 is not supported"},
      {"an id that is no identifier", pack_entries("", manifest("My Pack")),
       "invalid input: pack id does not match its directory"},
  };
  // Texts are compared whole, so a change to any wording or to which check runs first fails its
  // case.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.entries), c.expected) << c.what;

  // The reader's own refusals keep their texts: the page tells damaged archives by "invalid".
  EXPECT_EQ(refusal(pack_entries("", json::array())).rfind("JSON error: ", 0), 0u);
  // The second "art/boom.svg" repeats a name, and the reader refuses the archive before the pack
  // checks run.
  auto duplicate = read_pack_archive(archive(plus(pack_entries(), {{"art/boom.svg", "again"}})));
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().text(), "invalid archive: duplicate entry: art/boom.svg");
}

TEST_F(PackArchive, LinksAndOddEntriesOutsideThePackFolderAreIgnored) {
  // The link and the "../" entry lie outside the pack folder p/, so they are neither refused nor
  // returned.
  auto read = read_pack_archive(
      archive(plus(pack_entries("p/"), {
                                           {"elsewhere/link", "/etc/passwd", Compression::Stored, 0120777},
                                           {"../outside.txt", "x"},
                                       })));
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(paths_of(*read), (std::vector<std::string>{"pack.json", "art/boom.svg"}));
}

TEST_F(PackArchive, TooManyEntriesFailBeforeAnyEntryIsRead) {
  std::vector<ZipEntrySpec> entries = pack_entries();
  while (entries.size() < kMaxPackArchiveEntries + 1) entries.push_back({"f" + std::to_string(entries.size()), ""});
  EXPECT_EQ(refusal(entries), "invalid archive: too many pack entries");
  entries.pop_back();
  // One entry fewer is read, so exactly kMaxPackArchiveEntries entries are allowed.
  EXPECT_EQ(refusal(entries), "");
}

TEST_F(PackArchive, EntrySizesAndTheirSumHaveLimits) {
  // Zeros deflate to almost nothing, so the archives stay small while they declare hundreds of MiB.
  std::vector<ZipEntrySpec> one_too_large = pack_entries();
  // The limit applies to the uncompressed size: one byte over is refused by name, and at exactly
  // kMaxPackEntryBytes the archive is read.
  one_too_large.push_back({"big.bin", std::string(kMaxPackEntryBytes + 1, '\0')});
  EXPECT_EQ(refusal(one_too_large), "invalid archive: pack entry is too large: big.bin");
  one_too_large.back().data.pop_back();
  EXPECT_EQ(refusal(one_too_large), "");
  // Drops the entry list, whose big zero-filled entry is no longer needed.
  one_too_large.clear();

  // Five of 60 MiB: the first four are read, the fifth takes the sum past 256 MiB.
  const fs::path path = dir_.path() / "five.zip";
  {
    // One 60 MiB buffer is reused for all five blobs.
    const std::string sixty_mib(60ull * 1024 * 1024, '\0');
    // Written directly with ZipWriter on a FileSink; finish and close must both succeed before the
    // file can be read.
    auto sink = zip::FileSink::create(path);
    ASSERT_TRUE(sink);
    zip::ZipWriter writer(std::move(*sink));
    for (const auto& entry : pack_entries())
      ASSERT_TRUE(writer.add_entry(entry.name, entry.data, Compression::Deflate));
    for (int i = 1; i <= 5; ++i) {
      ASSERT_TRUE(writer.add_entry("blob-" + std::to_string(i), sixty_mib, Compression::Deflate));
    }
    ASSERT_TRUE(writer.finish());
    ASSERT_TRUE(writer.close());
  }
  // Worked sum: four blobs make 240 MiB, which is within 256 MiB, and the fifth brings it to 300
  // MiB.
  auto read = read_pack_archive(path);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text(), "invalid archive: pack is too large");
}

TEST_F(PackArchive, ArtworkIsCheckedAndKeptAsThePageMayHaveIt) {
  json horizontal = manifest("my-pack", {{"sfx",
                                          {{{"id", "boom"},
                                            {"file", "art/boom.svg"},
                                            {"fileHorizontal", "art/boom-h.svg"},
                                            {"name", {{"ja", "ドン"}}}}}}});
  // Files come back as pack.json [0], art/boom.svg [1], art/boom-h.svg [2] and notes/bomb.svg [3],
  // which the index checks below rely on.
  auto with_art = [&](std::string vertical, std::string horizontal_art) {
    return std::vector<ZipEntrySpec>{{"pack.json", horizontal.dump()},
                                     {"art/boom.svg", std::move(vertical)},
                                     {"art/boom-h.svg", std::move(horizontal_art)},
                                     // Not artwork of any asset: installed as it is.
                                     {"notes/bomb.svg", entity_bomb_svg()}};
  };

  auto read = read_pack_archive(archive(with_art(kIllustratorSvg, "<svg>横</svg>")));
  ASSERT_TRUE(read) << read.error().text();
  // The returned bytes differ from the archive's bytes: the DOCTYPE is removed and the root
  // element is replaced by kIllustratorRootExpanded.
  EXPECT_EQ(read->files[1].bytes.find("<!DOCTYPE"), std::string::npos);
  EXPECT_NE(read->files[1].bytes.find(kIllustratorRootExpanded), std::string::npos) << read->files[1].bytes;
  EXPECT_EQ(read->files[2].bytes, "<svg>横</svg>");
  // notes/bomb.svg is returned unchanged even though it holds the entity bomb, because only files
  // named by assets are checked.
  EXPECT_EQ(read->files[3].bytes, entity_bomb_svg());

  // Sixty million characters deflate to a small archive well inside the entry limits.
  const std::string sixty_mb = padded_svg(60'000'000);
  struct Case {
    const char* what;
    std::string vertical, horizontal;
    std::string expected;
  };
  const Case cases[] = {
      {"nested entities", entity_bomb_svg(), "<svg/>",
       "invalid archive: pack artwork expands its entities too far: art/boom.svg"},
      {"a horizontal file of 60 MB", "<svg/>", sixty_mb,
       "invalid archive: pack artwork is larger than 8 MiB: art/boom-h.svg"},
      {"no XML", "<svg/>", "<svg>", "invalid archive: pack artwork is not well-formed XML (line 1): art/boom-h.svg"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(with_art(c.vertical, c.horizontal)), c.expected) << c.what;
}

TEST_F(PackArchive, AnEntryThatCannotBeOpenedFailsEvenOutsideThePack) {
  // Written stored, then its method is changed to 1 ("shrink", which we do not read) in both headers.
  const fs::path path = archive(plus({{"other/old.bin", "abc", Compression::Stored}}, pack_entries("p/")));
  std::string bytes = read_file(path);
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  // Offset 8 of a zip local header, and offset 10 of a central-directory header, hold the
  // compression method; both are set so the two headers agree.
  bytes[8] = 1;
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  bytes[central + 10] = 1;
  write_file(path, bytes);
  auto read = read_pack_archive(path);
  ASSERT_FALSE(read);
  // The entry lies outside the pack folder p/, yet the archive is refused: entries are opened
  // before the pack folder is applied.
  EXPECT_EQ(read.error().text(), "zip error: compression method 1 is not supported: other/old.bin");
}

TEST_F(PackArchive, FilesThatAreNoArchivesAreRefusedWithoutWaiting) {
  write_file(dir_.path() / "notes.zip", "just some text, no archive at all");
  auto text = read_pack_archive(dir_.path() / "notes.zip");
  ASSERT_FALSE(text);
  // Only the prefix is fixed; the detail after it comes from the zip reader.
  EXPECT_EQ(text.error().text().rfind("zip error: invalid zip archive: ", 0), 0u) << text.error().text();

  auto missing = read_pack_archive(dir_.path() / "gone.zip");
  ASSERT_FALSE(missing);
  // A missing path gives the system's error text after "cannot open" and the path.
  EXPECT_EQ(missing.error().text(),
            "I/O error: cannot open " + (dir_.path() / "gone.zip").string() + ": No such file or directory");

  // A pipe would block the reading thread until a writer came; it is refused at once.
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe.zip").c_str(), 0600), 0);
  // The time bound shows the FIFO is refused by its file type before any read could block.
  const auto started = std::chrono::steady_clock::now();
  auto pipe = read_pack_archive(dir_.path() / "pipe.zip");
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().text(), "I/O error: not a regular file: " + (dir_.path() / "pipe.zip").string());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(PackArchive, EveryCompressionMethodOfOutsideToolsReadsByteIdentical) {
  // Skipped rather than failed when python3 is absent.
  if (!have_tool("python3")) GTEST_SKIP() << "python3 is not available";
  write_file(dir_.path() / "pack.json", manifest().dump());
  std::string art = "<svg>";
  for (int i = 0; i < 2000; ++i) art += "<path d=\"M" + std::to_string(i) + " 0\"/>";
  art += "</svg>";
  write_file(dir_.path() / "boom.svg", art);
  // The script writes stored.zip, deflate.zip, bzip2.zip and lzma.zip, each with the pack in
  // folder "pack/"; the repeated path elements give the compressors something to shrink.
  const std::string script = R"(
import sys, zipfile
folder = sys.argv[1]
for name, method in [('stored', zipfile.ZIP_STORED), ('deflate', zipfile.ZIP_DEFLATED),
                     ('bzip2', zipfile.ZIP_BZIP2), ('lzma', zipfile.ZIP_LZMA)]:
    with zipfile.ZipFile(folder + '/' + name + '.zip', 'w', method) as z:
        z.write(folder + '/pack.json', 'pack/pack.json')
        z.write(folder + '/boom.svg', 'pack/art/boom.svg')
)";
  write_file(dir_.path() / "make.py", script);
  // A nonzero exit status counts as an incomplete Python build and skips the test.
  if (std::system(("python3 '" + (dir_.path() / "make.py").string() + "' '" + dir_.path().string() + "'").c_str()) !=
      0) {
    GTEST_SKIP() << "python3 could not write the archives (zipfile without bz2 or lzma)";
  }
  for (const char* method : {"stored", "deflate", "bzip2", "lzma"}) {
    auto read = read_pack_archive(dir_.path() / (std::string(method) + ".zip"));
    ASSERT_TRUE(read) << method << ": " << read.error().text();
    // Two files, with the artwork second because the script adds pack.json first.
    ASSERT_EQ(read->files.size(), 2u) << method;
    EXPECT_EQ(read->files[1].path, "art/boom.svg") << method;
    EXPECT_EQ(read->files[1].bytes, art) << method;
  }
}

}  // namespace
}  // namespace brindlework
