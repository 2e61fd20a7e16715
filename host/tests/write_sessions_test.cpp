/*
 * Tests archive write sessions. Beginning a project or export save opens a numbered `.part` file
 * beside the destination, and for projects writes `project.json` first. Entries arrive either as
 * TVK1 binary frames or directly. Finishing renames the part over the destination, while aborting,
 * ending the sessions or destroying the state deletes it. The tests cover path and name checks,
 * entry and size limits, sweeping stale part files, locked parts and links, a full disk simulated
 * by wrapping the output sink, a poisoned state, the command handlers, and the one-shot export
 * file write.
 */
#include "commands/project_session/write_sessions.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "commands/project_read/read_project.hpp"
#include "commands/project_session/export_file.hpp"
#include "commands/project_session/export_file_names.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/app_state.hpp"
#include "lib/command_call.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/strict_json.hpp"
#include "test_support.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::write_file;

// A frame is the four bytes `TVK1`, then the header length as four little-endian bytes, then the
// header JSON, then the payloads. For example, a 300-byte header gives the length bytes 0x2C 0x01
// 0x00 0x00.
std::string frame_of(const std::string& header, const std::string& payloads = "") {
  std::string body = "TVK1";
  const auto n = static_cast<std::uint32_t>(header.size());
  for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<char>((n >> shift) & 0xFF));
  return body + header + payloads;
}

// Builds a frame whose header has one entry, with `length` set to the payload size, so the payload
// bytes follow the header exactly.
std::string entry_frame(std::uint64_t session, const std::string& path, const std::string& payload) {
  nlohmann::json header = {{"session", session},
                           {"entries", nlohmann::json::array({{{"path", path}, {"length", payload.size()}}})}};
  return frame_of(header.dump(), payload);
}

// A version-3 project with one page. The tests use it as the smallest document a begin accepts.
nlohmann::json minimal_project() {
  return {{"format", "tavrinok-studio"},
          {"version", 3},
          {"requiredPacks", nlohmann::json::array()},
          {"editor", {{"zoom", 0.45}}},
          {"pages", nlohmann::json::array({{{"id", "page-1"},
                                            {"layers", nlohmann::json::array()},
                                            {"canvas", {{"width", 1066}, {"height", 1491}}}}})}};
}

// Fails every write once `budget` bytes have gone through, as a full disk would.
class DiskFullSink : public zip::OutputSink {
 public:
  // `budget` counts bytes still allowed. A write larger than what remains fails whole without
  // passing any bytes on, so the file under it is left short.
  DiskFullSink(std::unique_ptr<zip::OutputSink> inner, std::uint64_t budget, bool fail_flush)
      : inner_(std::move(inner)), budget_(budget), fail_flush_(fail_flush) {}
  Status write(const void* data, std::size_t size) override {
    if (size > budget_) return CommandError::io("No space left on device");
    budget_ -= size;
    return inner_->write(data, size);
  }
  // With `fail_flush` set, every write can succeed and the failure moves to finishing.
  Status flush() override {
    if (fail_flush_) return CommandError::io("No space left on device");
    return inner_->flush();
  }
  // Close always reaches the real sink, so the file can still be released after a simulated full
  // disk.
  Status close() override { return inner_->close(); }

 private:
  std::unique_ptr<zip::OutputSink> inner_;
  std::uint64_t budget_;
  bool fail_flush_;
};

// Each test gets a fresh scratch folder and session state. `dir_` is initialised from `scratch_`,
// so `scratch_` must stay declared first.
class WriteSessions : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Everything in the folder but `keep`.
  std::vector<std::string> leftovers(const std::vector<std::string>& keep = {}) const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_)) {
      auto name = item.path().filename().string();
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) names.push_back(name);
    }
    return names;
  }

  Result<std::uint64_t> begin(const std::string& name) {
    return begin_project_write(sessions_, path(name), minimal_project());
  }

  test_support::ScratchDir scratch_{"write-sessions"};
  const fs::path dir_ = scratch_.path();
  ProjectWriteSessions sessions_;
};

// Every begin takes the next id, including a refused one. So the ids go 1, refused 2, 3, refused
// 4, refused export 5, then 6. The extension check ignores case, and `.tvk` must be the final
// suffix.
TEST_F(WriteSessions, IdsStartAtOneAndFailedBeginsUseThemUp) {
  EXPECT_EQ(*begin("a.tvk"), 1u);
  auto refused = begin("x.txt");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "invalid input: project path must end with .tvk");
  EXPECT_EQ(*begin("A.TVK"), 3u);
  auto with_further_extension = begin("a.tvk.bak");
  ASSERT_FALSE(with_further_extension);
  EXPECT_EQ(with_further_extension.error().text(), "invalid input: project path must end with .tvk");
  auto export_refused = begin_export_zip(sessions_, path("pages.tvk"), {});
  ASSERT_FALSE(export_refused);
  EXPECT_EQ(export_refused.error().text(), "invalid input: export path must end with .zip");
  EXPECT_EQ(*begin_export_zip(sessions_, path("PAGES.ZIP"), {"01.png"}), 6u);
}

// The part file is named after the destination, the session id and `.part`. The archive starts
// with the normalized `project.json`. The `.PNG` entry is stored uncompressed (its extension is
// matched without case) and the text entry is deflated.
TEST_F(WriteSessions, SavedArchiveHoldsNormalizedDocumentFirstAndImagesStored) {
  auto id = begin("ep1.tvk");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(leftovers(), std::vector<std::string>{"ep1.tvk.1.part"});
  const std::string png(5000, 'p');
  const std::string text(5000, 't');
  ASSERT_TRUE(append_archive_entry(sessions_, entry_frame(*id, "pages/page-1/a.PNG", png)));
  ASSERT_TRUE(append_archive_entry(sessions_, entry_frame(*id, "notes/readme.txt", text)));
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  EXPECT_EQ(leftovers(), std::vector<std::string>{"ep1.tvk"});

  auto reader = zip::ZipReader::open(path("ep1.tvk"), {.max_entries = 10});
  ASSERT_TRUE(reader) << reader.error().text();
  ASSERT_EQ(reader->entries().size(), 3u);
  const auto& entries = reader->entries();
  EXPECT_EQ(entries[0].name, "project.json");
  EXPECT_EQ(entries[0].method, zip::kMethodDeflate);
  EXPECT_EQ(entries[1].method, zip::kMethodStored);
  EXPECT_EQ(entries[2].method, zip::kMethodDeflate);
  EXPECT_EQ(*reader->read(entries[0], 1 << 20), *normalize_project_json(minimal_project()));
  EXPECT_EQ(*reader->read(entries[1], 1 << 20), png);
  EXPECT_EQ(*reader->read(entries[2], 1 << 20), text);
}

// Keys are sorted by their bytes: "Z" (0x5A) comes before "z" (0x7A), which comes before the
// two-byte "é" (lead byte 0xC3). Arrays keep their order. Each level indents by two more spaces,
// so the `layers` items sit at eight spaces.
TEST(NormalizeProjectJson, SortsKeysByByteIndentsAndEndsWithNewline) {
  nlohmann::json project = minimal_project();
  project["editor"] = {{"b", 1}, {"a", {{"\xC3\xA9", 1}, {"Z", 2}, {"z", 3}}}};
  project["pages"][0]["layers"] = {3, 1, 2};
  auto text = normalize_project_json(project);
  ASSERT_TRUE(text) << text.error().text();
  EXPECT_EQ(text->back(), '\n');
  EXPECT_NE(text->find("{\n  \"editor\": {\n    \"a\": {\n      \"Z\": 2,\n      \"z\": 3,\n      \"\xC3\xA9\": 1\n"),
            std::string::npos)
      << *text;
  EXPECT_NE(text->find("\"layers\": [\n        3,\n        1,\n        2\n      ]"), std::string::npos) << *text;
}

// The version is checked before the shape, so a version-2 document is refused as unsupported even
// though it carries version-2 fields. An empty `pages` list counts as missing required fields, and
// a top-level array fails the format check first.
TEST(NormalizeProjectJson, RefusesOtherVersionsAndShapes) {
  nlohmann::json version2 = minimal_project();
  version2["version"] = 2;
  version2["layers"] = nlohmann::json::array();
  version2["canvas"] = nlohmann::json::object();
  EXPECT_EQ(normalize_project_json(version2).error().text(), "unsupported format: projects are saved as version 3");
  nlohmann::json no_pages = minimal_project();
  no_pages["pages"] = nlohmann::json::array();
  EXPECT_EQ(normalize_project_json(no_pages).error().text(), "invalid input: project.json is missing required fields");
  EXPECT_EQ(normalize_project_json(nlohmann::json::array()).error().text(),
            "unsupported format: format must be tavrinok-studio");
}

// The minimal project with arrays nested under "editor" so that the whole document is `depth` deep.
nlohmann::json project_nested(std::size_t depth) {
  nlohmann::json deep = nlohmann::json::array();
  for (std::size_t level = 3; level < depth; ++level) {
    nlohmann::json wrapper = nlohmann::json::array();
    wrapper.push_back(std::move(deep));
    deep = std::move(wrapper);
  }
  nlohmann::json project = minimal_project();
  project["editor"]["deep"] = std::move(deep);
  return project;
}

// A refused begin leaves no `.part` behind.
TEST_F(WriteSessions, WhatOpeningRefusesIsNotSaved) {
  auto too_deep = begin_project_write(sessions_, path("deep.tvk"), project_nested(600));
  ASSERT_FALSE(too_deep);
  EXPECT_EQ(too_deep.error().text(), "JSON error: nesting is deeper than 512 levels");
  EXPECT_TRUE(leftovers().empty());

  // At the limit the document is saved, and opens again.
  auto id = begin_project_write(sessions_, path("deep.tvk"), project_nested(kMaxJsonDepth));
  ASSERT_TRUE(id) << id.error().text();
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto reopened = read_project_file(path("deep.tvk"));
  ASSERT_TRUE(reopened) << reopened.error().text();
  EXPECT_EQ(json_nesting_depth(reopened->project), kMaxJsonDepth);

  // The size bound of project.json holds on both sides (a small bound stands in for 128 MiB).
  nlohmann::json large = minimal_project();
  large["editor"]["note"] = std::string(3000, 'n');
  // The 3000-character note alone fills the bound, so the printed document must exceed it.
  sessions_.limits.max_project_json_size = 3000;
  auto too_large = begin_project_write(sessions_, path("large.tvk"), large);
  ASSERT_FALSE(too_large);
  const std::string printed = large.dump(2) + "\n";
  // The reported size is that of the two-space printed text with its trailing newline.
  EXPECT_EQ(too_large.error().text(),
            "invalid archive: project.json is too large: " + std::to_string(printed.size()) + " bytes");
  EXPECT_EQ(leftovers({"deep.tvk"}), std::vector<std::string>{});

  // So does the bound on values (a small one stands in for two million): at it the document is
  // saved and opens again under the same limits, one value more and saving refuses it.
  sessions_.limits = ArchiveLimits{};
  const std::uint64_t values = json_value_count(minimal_project());
  // The value bound is inclusive. A count equal to the limit is saved and reopened, and one below
  // it is refused.
  sessions_.limits.max_project_json_values = values;
  id = begin_project_write(sessions_, path("values.tvk"), minimal_project());
  ASSERT_TRUE(id) << id.error().text();
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  EXPECT_TRUE(read_project_file(path("values.tvk"), sessions_.limits));
  sessions_.limits.max_project_json_values = values - 1;
  auto too_many = begin_project_write(sessions_, path("many.tvk"), minimal_project());
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().text(),
            "invalid archive: project.json has too many values: more than " + std::to_string(values - 1));
  EXPECT_EQ(leftovers({"deep.tvk", "values.tvk"}), std::vector<std::string>{});
}

// 200 pages of 100 layers whose values, with a filler under "editor", number exactly `values`.
nlohmann::json project_of_values(std::uint64_t values) {
  nlohmann::json project = minimal_project();
  nlohmann::json& pages = project["pages"];
  pages = nlohmann::json::array();
  for (int page = 0; page < 200; ++page) {
    nlohmann::json layers = nlohmann::json::array();
    for (int layer = 0; layer < 100; ++layer) {
      nlohmann::json points = nlohmann::json::array();
      for (int point = 0; point < 26; ++point) points.push_back({-1234.5678901234567, 1234.5678901234567});
      layers.push_back({{"id", "0f8fad5b-d9cb-469f-a165-" + std::to_string(100'000'000'000 + page * 100 + layer)},
                        {"type", "image"},
                        {"x", -1234.5678901234567},
                        {"y", 1234.5678901234567},
                        {"points", std::move(points)}});
    }
    pages.push_back({{"id", "page-" + std::to_string(page)},
                     {"layers", std::move(layers)},
                     {"canvas", {{"width", 4096}, {"height", 4096}}}});
  }
  nlohmann::json filler = nlohmann::json::array();
  // `filler` is set to null before counting, so the key and its value are already in
  // `without_filler`. Swapping the null for an array with `values - without_filler` zeros then
  // brings the total to exactly `values`.
  project["editor"]["filler"] = nullptr;
  const std::uint64_t without_filler = json_value_count(project);
  for (std::uint64_t i = without_filler; i < values; ++i) filler.push_back(0);
  project["editor"]["filler"] = std::move(filler);
  return project;
}

// The full count of 1,759,045 values must pass the default limits when saving and when reading,
// and the reopened document must equal the one saved.
TEST_F(WriteSessions, ADocumentOfAsManyValuesAsTheLargestTheEditorMakesIsSavedAndOpened) {
  // The document of the most values the editor can make holds 1,759,045 (counted by
  // interface/src/document/largestDocument.test.ts); the default limits take it on both sides.
  const nlohmann::json project = project_of_values(1'759'045);
  ASSERT_EQ(json_value_count(project), 1'759'045u);
  auto id = begin_project_write(sessions_, path("many.tvk"), project);
  ASSERT_TRUE(id) << id.error().text();
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto reopened = read_project_file(path("many.tvk"));
  ASSERT_TRUE(reopened) << reopened.error().text();
  EXPECT_EQ(reopened->project, project);
}

// A begin while a session is open discards that session and its part file, even when the new begin
// is refused. Id 1 is then reported as not open.
TEST_F(WriteSessions, BeginDiscardsTheOpenSessionEvenWhenItFails) {
  ASSERT_TRUE(begin_export_zip(sessions_, path("out.zip"), {"01.png"}));
  EXPECT_EQ(leftovers(), std::vector<std::string>{"out.zip.1.part"});
  ASSERT_FALSE(begin("bad.txt"));
  EXPECT_TRUE(leftovers().empty());
  auto stale = append_archive_entry(sessions_, entry_frame(1, "01.png", "x"));
  EXPECT_EQ(stale.error().text(), "invalid input: write session is not open");
}

// None of the refused frames closes the session. `session` must be a non-negative integer. A
// length of UINT64_MAX with only 3 payload bytes is reported as truncated, and the frame `TVK` is
// too short to carry its magic.
TEST_F(WriteSessions, RefusedAppendsLeaveTheSessionUsable) {
  auto id = begin("p.tvk");
  ASSERT_TRUE(id);
  ASSERT_TRUE(append_session_entry(sessions_, *id, "pages/a.png", "first"));
  struct Case {
    std::string frame;
    const char* text;
  };
  const Case cases[] = {
      {entry_frame(*id + 1, "pages/b.png", "x"), "invalid input: write session is not open"},
      {entry_frame(*id, "../b.png", "x"), "invalid archive: unsafe entry path: ../b.png"},
      {entry_frame(*id, "/etc/b.png", "x"), "invalid archive: unsafe entry path: /etc/b.png"},
      {entry_frame(*id, "C:/b.png", "x"), "invalid archive: unsafe entry path: C:/b.png"},
      {entry_frame(*id, "pages\\b.png", "x"), "invalid archive: unsafe entry path: pages\\b.png"},
      {entry_frame(*id, "project.json", "{}"), "invalid archive: duplicate entry: project.json"},
      {entry_frame(*id, "pages/a.png", "second"), "invalid archive: duplicate entry: pages/a.png"},
      {frame_of(R"({"entries":[{"path":"pages/c.png","length":0}]})"), "invalid input: entry frame lacks a session"},
      {frame_of(R"({"session":-1,"entries":[{"path":"pages/c.png","length":0}]})"),
       "invalid input: entry frame lacks a session"},
      {frame_of(R"({"session":"1","entries":[{"path":"pages/c.png","length":0}]})"),
       "invalid input: entry frame lacks a session"},
      {frame_of(R"({"session":1,"entries":[]})"), "invalid input: entry frame must carry exactly one entry"},
      {frame_of(R"({"session":1,"entries":[{"path":"a","length":0},{"path":"b","length":0}]})"),
       "invalid input: entry frame must carry exactly one entry"},
      {frame_of(R"({"session":1,"entries":[{"path":"pages/c.png","length":18446744073709551615}]})", "abc"),
       "invalid input: project frame is truncated"},
      {"TVK", "invalid input: project frame is not a TVK1 frame"},
  };
  for (const auto& c : cases) {
    auto appended = append_archive_entry(sessions_, c.frame);
    ASSERT_FALSE(appended) << c.text;
    EXPECT_EQ(appended.error().text(), c.text);
  }
  // The archive holds `project.json`, `a.png` and `d.png`, so the refused duplicate of `a.png` did
  // not replace the first one.
  ASSERT_TRUE(append_session_entry(sessions_, *id, "pages/d.png", "later"));
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto reader = zip::ZipReader::open(path("p.tvk"), {.max_entries = 10});
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->entries().size(), 3u);
  EXPECT_EQ(*reader->read(*reader->find("pages/a.png"), 100), "first");
  EXPECT_NE(reader->find("pages/d.png"), nullptr);
}

TEST_F(WriteSessions, LimitsInOrder) {
  // `max_content_size` is raised after the begin to the size already counted for `project.json`
  // plus 15. That leaves room for exactly 10 + 5 bytes of entries.
  sessions_.limits = {.max_entries = 3, .max_entry_size = 10, .max_content_size = 0};
  auto id = begin("p.tvk");
  ASSERT_TRUE(id);
  const auto project_size = sessions_.slot.lock()->value().content_total;
  sessions_.limits.max_content_size = project_size + 15;
  ASSERT_TRUE(append_session_entry(sessions_, *id, "a.png", std::string(10, 'a')));  // exactly the entry limit
  // The checks run in this order: entry size (11 > 10), running total (10 + 6 > 15), path safety
  // (`../c.png` is reported before the count), then entry count (`project.json`, `a.png` and
  // `b.png` fill the 3).
  EXPECT_EQ(append_session_entry(sessions_, *id, "b.png", std::string(11, 'b')).error().text(),
            "invalid archive: entry is too large: b.png");
  EXPECT_EQ(append_session_entry(sessions_, *id, "b.png", std::string(6, 'b')).error().text(),
            "invalid archive: archive content is too large");
  ASSERT_TRUE(append_session_entry(sessions_, *id, "b.png", std::string(5, 'b')));  // exactly the total
  EXPECT_EQ(append_session_entry(sessions_, *id, "../c.png", "").error().text(),
            "invalid archive: unsafe entry path: ../c.png");
  EXPECT_EQ(append_session_entry(sessions_, *id, "c.png", "").error().text(),
            "invalid archive: too many archive entries");
}

// `project.json` counts as an entry, so 32,767 images bring the archive to 32,768 entries, and the
// next image is refused.
TEST_F(WriteSessions, The32768thImageIsOneEntryTooMany) {
  auto id = begin("many.tvk");
  ASSERT_TRUE(id);
  for (int i = 1; i < 32'768; ++i) {
    ASSERT_TRUE(append_session_entry(sessions_, *id, "uploads/" + std::to_string(i) + ".png", "")) << i;
  }
  EXPECT_EQ(append_session_entry(sessions_, *id, "uploads/last.png", "").error().text(),
            "invalid archive: too many archive entries");
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto reader = zip::ZipReader::open(path("many.tvk"), {.max_entries = 32'768});
  ASSERT_TRUE(reader) << reader.error().text();
  EXPECT_EQ(reader->entries().size(), 32'768u);
}

// Adding 6 to UINT64_MAX - 2 would wrap to a small number and pass the check. Saturating keeps the
// total at its maximum, which is above the limit.
TEST_F(WriteSessions, ContentTotalSaturatesInsteadOfWrapping) {
  sessions_.limits.max_content_size = UINT64_MAX - 1;
  auto id = begin("p.tvk");
  ASSERT_TRUE(id);
  sessions_.slot.lock()->value().content_total = UINT64_MAX - 2;
  EXPECT_EQ(append_session_entry(sessions_, *id, "a.png", "abcdef").error().text(),
            "invalid archive: archive content is too large");
}

// An entry of 1 << 28 = 268,435,456 bytes is accepted, and one byte more is refused. The abort
// then removes the part file.
TEST_F(WriteSessions, EntryOfExactly256MiBIsAcceptedAndOneByteMoreRefused) {
  auto id = begin("big.tvk");
  ASSERT_TRUE(id);
  const std::string payload((1u << 28) + 1, 'x');
  EXPECT_EQ(append_session_entry(sessions_, *id, "big.png", payload).error().text(),
            "invalid archive: entry is too large: big.png");
  EXPECT_TRUE(append_session_entry(sessions_, *id, "big2.png", std::string_view(payload).substr(0, 1u << 28)));
  ASSERT_TRUE(abort_archive_write(sessions_, *id));
  EXPECT_TRUE(leftovers().empty());
}

// An export has no `project.json`, so with `max_entries` set to 1 the single declared image fills
// the archive. A name that was not declared is refused before the count is checked.
TEST_F(WriteSessions, ExportSessionsStoreOnlyDeclaredNames) {
  sessions_.limits.max_entries = 1;
  auto id = begin_export_zip(sessions_, path("out.zip"), {"01.png"});
  ASSERT_TRUE(id) << id.error().text();
  ASSERT_TRUE(append_session_entry(sessions_, *id, "01.png", std::string(3000, 'a')));
  // Undeclared is reported before the count is.
  EXPECT_EQ(append_session_entry(sessions_, *id, "05.png", "x").error().text(),
            "invalid archive: undeclared export file name: 05.png");
  EXPECT_EQ(append_session_entry(sessions_, *id, "01.png", "x").error().text(),
            "invalid archive: too many archive entries");
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto reader = zip::ZipReader::open(path("out.zip"), {.max_entries = 10});
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->entries().size(), 1u);
  EXPECT_EQ(reader->entries()[0].method, zip::kMethodStored);
}

// Names are checked when the export begins. An empty name counts as containing a path. Extensions
// are matched without case, and a duplicate is found after each name passes its own checks.
TEST_F(WriteSessions, ExportNamesAreCheckedAtBegin) {
  struct Case {
    std::vector<std::string> names;
    const char* text;
  };
  const Case cases[] = {
      {{"01.png", "a/02.png"}, "invalid input: export file name must not contain a path: a/02.png"},
      {{""}, "invalid input: export file name must not contain a path: "},
      {{"a\\b.png"}, "invalid input: export file name must not contain a path: a\\b.png"},
      {{".."}, "invalid input: unsafe export file name: .."},
      {{"C:x.png"}, "invalid input: unsafe export file name: C:x.png"},
      {{"01.gif"}, "invalid input: export file name must end with .png, .jpg, or .jpeg"},
      {{".png"}, "invalid input: export file name must end with .png, .jpg, or .jpeg"},
      {{"01.png", "02.JPEG", "01.png"}, "invalid archive: duplicate export file name: 01.png"},
  };
  for (const auto& c : cases) {
    auto begun = begin_export_zip(sessions_, path("out.zip"), c.names);
    ASSERT_FALSE(begun) << c.text;
    EXPECT_EQ(begun.error().text(), c.text);
  }
  // The number of declared names is checked against `max_entries` at begin, so 3 names exceed a
  // limit of 2.
  sessions_.limits.max_entries = 2;
  EXPECT_EQ(begin_export_zip(sessions_, path("out.zip"), {"1.png", "2.png", "3.png"}).error().text(),
            "invalid archive: too many archive entries");
  // Only this successful begin leaves a part file, because each refused begin above left nothing.
  EXPECT_TRUE(begin_export_zip(sessions_, path("out.zip"), {"01_\xE7\xAC\xAC.Jpg", "02.jpeg"}));
  EXPECT_EQ(leftovers().size(), 1u);
}

TEST_F(WriteSessions, DiskFullLeavesTheOldFileAndNoPart) {
  write_file(path("ep.tvk"), "old project bytes");
  struct Case {
    const char* name;
    std::uint64_t budget;
    bool fail_flush;
  };
  // The first case fails while the 5000-byte entry is written, with a budget of 2000. The second
  // lets every write through and fails at the flush in finish.
  const Case cases[] = {{"while appending", 2000, false}, {"while finishing", UINT64_MAX, true}};
  for (const auto& c : cases) {
    // The lambda captures `c` by reference, and it is read by the begin in the same iteration.
    sessions_.wrap_sink = [&](std::unique_ptr<zip::OutputSink> inner) {
      return std::make_unique<DiskFullSink>(std::move(inner), c.budget, c.fail_flush);
    };
    auto id = begin("ep.tvk");
    ASSERT_TRUE(id) << c.name << ": " << id.error().text();
    auto appended = append_session_entry(sessions_, *id, "pages/a.png", std::string(5000, 'a'));
    // Finish runs only after a successful append. Otherwise the append error stands as the result.
    auto finished = appended ? finish_archive_write(sessions_, *id) : appended;
    ASSERT_FALSE(finished) << c.name;
    EXPECT_NE(finished.error().text().find("No space left on device"), std::string::npos) << c.name;
    (void)abort_archive_write(sessions_, *id);  // what the page does, failure ignored
    EXPECT_EQ(read_file(path("ep.tvk")), "old project bytes") << c.name;
    EXPECT_TRUE(leftovers({"ep.tvk"}).empty()) << c.name;
  }
}

// The rename onto a folder fails with an I/O error. The part is removed and the folder's contents
// stay. The session is already closed, so abort reports it as not open.
TEST_F(WriteSessions, DestinationThatIsAFolderFailsTheRenameCleanly) {
  fs::create_directory(path("dir.tvk"));
  write_file(path("dir.tvk/inside"), "keep");
  auto id = begin("dir.tvk");
  ASSERT_TRUE(id);
  auto finished = finish_archive_write(sessions_, *id);
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().kind, ErrorKind::Io);
  EXPECT_TRUE(leftovers({"dir.tvk"}).empty());
  EXPECT_EQ(read_file(path("dir.tvk/inside")), "keep");
  EXPECT_EQ(abort_archive_write(sessions_, *id).error().text(), "invalid input: write session is not open");
}

// Finish and abort act only on the open session's exact id. A wrong id leaves the part file in
// place, and a second abort finds nothing open.
TEST_F(WriteSessions, FinishAndAbortNeedTheOpenId) {
  EXPECT_EQ(finish_archive_write(sessions_, 1).error().text(), "invalid input: write session is not open");
  auto id = begin("p.tvk");
  ASSERT_TRUE(id);
  EXPECT_EQ(finish_archive_write(sessions_, *id + 1).error().text(), "invalid input: write session is not open");
  EXPECT_EQ(leftovers().size(), 1u);
  ASSERT_TRUE(abort_archive_write(sessions_, *id));
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(abort_archive_write(sessions_, *id).error().text(), "invalid input: write session is not open");
}

// Another process's part file for id 1 is held under an exclusive `flock`. The begin skips to id 2
// without touching that file, and it is still intact after the finish.
TEST_F(WriteSessions, LiveTemporaryFileOfAnotherInstanceIsLeftAlone) {
  // Another instance writing the same destination under the id we are about to take.
  const std::string live = path("ep.tvk.1.part");
  write_file(live, "their archive in progress");
  const int theirs = ::open(live.c_str(), O_RDWR);
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);

  auto id = begin("ep.tvk");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, 2u);
  EXPECT_EQ(read_file(live), "their archive in progress");
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  EXPECT_EQ(read_file(live), "their archive in progress");
  EXPECT_EQ(*begin("other.tvk"), 3u);  // the skipped id is never handed out again
  ::close(theirs);
}

// An unlocked part file left under the same id is reused and truncated. The finished archive is
// smaller than the 100,000 stale bytes.
TEST_F(WriteSessions, StaleTemporaryFileIsTruncatedAndReused) {
  write_file(path("ep.tvk.1.part"), std::string(100000, 's'));
  auto id = begin("ep.tvk");
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, 1u);
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  EXPECT_TRUE(leftovers({"ep.tvk"}).empty());
  EXPECT_LT(fs::file_size(path("ep.tvk")), 100000u);
}

// Starting a save to `ep.tvk` deletes only unlocked regular files named `ep.tvk.<digits>.part`.
// Locked files, links, a non-numeric id, a missing id, other destinations and names with a
// different prefix all stay.
TEST_F(WriteSessions, StaleTemporaryFilesAreSweptWhenASaveToTheirDestinationBegins) {
  // Left by a crash: nobody holds them locked.
  write_file(path("ep.tvk.7.part"), "stale");
  write_file(path("ep.tvk.123.part"), "stale");
  // Live in another instance, which holds its lock; and names that are not ours to touch.
  write_file(path("ep.tvk.9.part"), "theirs");
  const int theirs = ::open(path("ep.tvk.9.part").c_str(), O_RDWR);
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
  write_file(path("victim"), "precious");
  fs::create_symlink(path("victim"), path("ep.tvk.8.part"));
  for (const char* other : {"ep.tvk.x.part", "other.tvk.3.part", "ep.tvk.part", "xep.tvk.4.part"})
    write_file(path(other), "kept");

  auto id = begin("ep.tvk");
  ASSERT_TRUE(id) << id.error().text();
  ASSERT_TRUE(finish_archive_write(sessions_, *id));
  auto left = leftovers({"ep.tvk"});
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ep.tvk.8.part", "ep.tvk.9.part", "ep.tvk.part", "ep.tvk.x.part",
                                            "other.tvk.3.part", "victim", "xep.tvk.4.part"}));
  EXPECT_EQ(read_file(path("ep.tvk.9.part")), "theirs");
  EXPECT_EQ(read_file(path("victim")), "precious");
  ::close(theirs);
}

// Ending the sessions deletes the open part file and closes the id. A second call with nothing
// open has no effect.
TEST_F(WriteSessions, EndingTheSessionsAtExitDeletesTheOpenSessionsFile) {
  auto id = begin("exit.tvk");
  ASSERT_TRUE(id);
  EXPECT_EQ(leftovers().size(), 1u);
  end_write_sessions(sessions_);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(append_session_entry(sessions_, *id, "a.png", "x").error().text(),
            "invalid input: write session is not open");
  end_write_sessions(sessions_);  // nothing open: nothing happens
}

// A link at the temporary name makes the begin fail with an I/O error. The link's target is not
// written, and no destination file is created.
TEST_F(WriteSessions, LinkAtTheTemporaryNameIsNotFollowed) {
  write_file(path("victim"), "precious");
  fs::create_symlink(path("victim"), path("ep.tvk.1.part"));
  auto id = begin("ep.tvk");
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().kind, ErrorKind::Io);
  EXPECT_EQ(read_file(path("victim")), "precious");
  EXPECT_FALSE(fs::exists(path("ep.tvk")));
}

// "vol.tvk" is a link to "../shared/vol.tvk" (through a second link, as a link to a link would be):
// the save replaces the file at the end of the chain, its temporary file beside it, and both links stay.
TEST_F(WriteSessions, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
  fs::create_directories(dir_ / "shared");
  fs::create_directories(dir_ / "work");
  write_file(path("shared/vol.tvk"), "old project bytes");
  fs::create_symlink("../shared/vol.tvk", dir_ / "work/hop.tvk");
  fs::create_symlink("hop.tvk", dir_ / "work/vol.tvk");

  auto id = begin("work/vol.tvk");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_TRUE(fs::exists(path("shared/vol.tvk.1.part")));
  ASSERT_TRUE(append_session_entry(sessions_, *id, "pages/a.png", "pixels"));
  ASSERT_TRUE(finish_archive_write(sessions_, *id));

  EXPECT_TRUE(fs::is_symlink(path("work/vol.tvk")));
  EXPECT_EQ(fs::read_symlink(path("work/vol.tvk")), "hop.tvk");
  EXPECT_TRUE(fs::is_symlink(path("work/hop.tvk")));
  auto opened = read_project_file(path("work/vol.tvk"));
  ASSERT_TRUE(opened) << opened.error().text();
  EXPECT_EQ(leftovers({"shared", "work"}), std::vector<std::string>{});
  EXPECT_EQ(fs::directory_iterator(dir_ / "shared")->path().filename(), "vol.tvk");

  // The small writes (exports, the stores) go the same way.
  write_file(path("shared/page.png"), "old picture");
  fs::create_symlink("../shared/page.png", dir_ / "work/page.png");
  // `write_replacing` also resolves the link and writes through it to the target.
  ASSERT_TRUE(write_replacing(path("work/page.png"), "new picture"));
  EXPECT_TRUE(fs::is_symlink(path("work/page.png")));
  EXPECT_EQ(read_file(path("shared/page.png")), "new picture");

  // Two links that point at each other cannot be resolved, so the begin fails with an I/O error.
  fs::create_symlink("loop-b.tvk", dir_ / "work/loop-a.tvk");
  fs::create_symlink("loop-a.tvk", dir_ / "work/loop-b.tvk");
  auto looped = begin("work/loop-a.tvk");
  ASSERT_FALSE(looped);
  EXPECT_EQ(looped.error().kind, ErrorKind::Io);
}

// Destroying the state with a session still open deletes its part file.
TEST_F(WriteSessions, DestroyingTheStateDeletesAnOpenSessionsFile) {
  {
    ProjectWriteSessions state;
    ASSERT_TRUE(begin_project_write(state, path("p.tvk"), minimal_project()));
    EXPECT_EQ(leftovers().size(), 1u);
  }
  EXPECT_TRUE(leftovers().empty());
}

// Once the slot is poisoned, each operation reports the state as unavailable and nothing is
// created on disk.
TEST_F(WriteSessions, PoisonedStateIsReportedNotUsed) {
  sessions_.slot.poison_for_testing();
  EXPECT_EQ(begin("p.tvk").error().text(), "invalid input: write session state is unavailable");
  EXPECT_EQ(append_archive_entry(sessions_, entry_frame(1, "a.png", "")).error().text(),
            "invalid input: write session state is unavailable");
  EXPECT_EQ(finish_archive_write(sessions_, 1).error().text(), "invalid input: write session state is unavailable");
  EXPECT_TRUE(leftovers().empty());
}

// Runs the commands through the dispatcher. Each one is a background command.
// `begin_project_write` replies with the id as its JSON body, a successful append or finish
// replies `null`, and a missing `session` key produces the argument error text.
TEST_F(WriteSessions, HandlersReadArgumentsAndRefuseAJsonFrame) {
  AppState state({});
  auto run = [&](std::string name, std::variant<nlohmann::json, Bytes> payload) {
    Invocation invocation{std::move(name), std::move(payload)};
    CommandCall call(invocation, state);
    const CommandSpec* spec = find_command(invocation.name);
    EXPECT_NE(spec, nullptr) << invocation.name;
    EXPECT_EQ(spec->kind, CommandKind::Background);
    return spec->handler(call);
  };
  // The append command takes only binary frames, so a JSON payload is rejected before it is read.
  Reply json_frame = run("append_archive_entry", nlohmann::json{{"session", 1}});
  EXPECT_EQ(json_frame.outcome, Reply::Outcome::Rejected);
  EXPECT_EQ(json_frame.body, "\"invalid input: append_archive_entry expects a binary frame\"");

  Reply begun = run("begin_project_write", nlohmann::json{{"path", path("h.tvk")}, {"project", minimal_project()}});
  ASSERT_EQ(begun.outcome, Reply::Outcome::Resolved) << begun.body;
  EXPECT_EQ(begun.body, "1");
  Reply appended = run("append_archive_entry", Bytes(entry_frame(1, "pages/a.png", "abc")));
  EXPECT_EQ(appended.body, "null");
  Reply missing = run("finish_archive_write", nlohmann::json::object());
  EXPECT_EQ(missing.body,
            "\"invalid args `session` for command `finish_archive_write`: command finish_archive_write missing "
            "required key session\"");
  Reply finished = run("finish_archive_write", nlohmann::json::parse(R"({"session":1})"));  // as the bridge parses it
  EXPECT_EQ(finished.body, "null");
  EXPECT_TRUE(fs::exists(path("h.tvk")));
}

// A null `header_path` leaves the `path` key out. Each payload becomes one entry named `image`,
// and the bytes are concatenated in order.
std::string export_frame(const nlohmann::json& header_path, std::vector<std::string> payloads) {
  nlohmann::json header = nlohmann::json::object();
  if (!header_path.is_null()) header["path"] = header_path;
  header["entries"] = nlohmann::json::array();
  std::string joined;
  for (const auto& payload : payloads) {
    header["entries"].push_back({{"path", "image"}, {"length", payload.size()}});
    joined += payload;
  }
  return frame_of(header.dump(), joined);
}

// The checks run in this order: magic, then that `path` is present and a string, then exactly one
// file, then the extension. Each row fails at a later step than the one before it. `.png` and
// `png` have no name before the extension.
TEST_F(WriteSessions, ExportFileChecksInOrder) {
  struct Case {
    std::string frame;
    const char* text;
  };
  const Case cases[] = {
      {"TVK1", "invalid input: project frame is not a TVK1 frame"},
      {export_frame(nullptr, {"x"}), "invalid input: export frame lacks a path"},
      {export_frame(7, {"x"}), "invalid input: export frame lacks a path"},
      {export_frame(path("a.png"), {}), "invalid input: export frame must carry exactly one file"},
      {export_frame(path("a.png"), {"x", "y"}), "invalid input: export frame must carry exactly one file"},
      {export_frame(path("a.gif"), {"x"}), "invalid input: export path must end with .png, .jpg, or .jpeg"},
      {export_frame(path(".png"), {"x"}), "invalid input: export path must end with .png, .jpg, or .jpeg"},
      {export_frame(path("png"), {"x"}), "invalid input: export path must end with .png, .jpg, or .jpeg"},
  };
  for (const auto& c : cases) {
    auto written = write_export_file(c.frame);
    ASSERT_FALSE(written) << c.text;
    EXPECT_EQ(written.error().text(), c.text);
  }
  EXPECT_TRUE(leftovers().empty());
}

// A second write replaces the first completely. A folder at the destination or a missing parent
// folder fails with an I/O error and leaves no temporary file.
TEST_F(WriteSessions, ExportFileReplacesOnlyWhenComplete) {
  ASSERT_TRUE(write_export_file(export_frame(path("page.PNG"), {"first"})));
  ASSERT_TRUE(write_export_file(export_frame(path("page.PNG"), {"second image"})));
  EXPECT_EQ(read_file(path("page.PNG")), "second image");
  EXPECT_EQ(leftovers(), std::vector<std::string>{"page.PNG"});

  fs::create_directory(path("folder.jpg"));
  auto into_folder = write_export_file(export_frame(path("folder.jpg"), {"x"}));
  ASSERT_FALSE(into_folder);
  EXPECT_EQ(into_folder.error().kind, ErrorKind::Io);
  auto missing_folder = write_export_file(export_frame(path("none/page.jpeg"), {"x"}));
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error().kind, ErrorKind::Io);
  EXPECT_EQ(leftovers({"page.PNG", "folder.jpg"}), std::vector<std::string>{});
}

// A write that fails part way (here the process's file size limit, as a full disk would) leaves the
// picture already at the destination whole, and nothing beside it.
TEST_F(WriteSessions, ExportFileThatFailsToWriteKeepsTheExistingFile) {
  ASSERT_TRUE(write_export_file(export_frame(path("page.png"), {"the old picture"})));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that passing the file size limit makes the write return an error instead
  // of ending the test process.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto written = write_export_file(export_frame(path("page.png"), {"a new picture longer than eight bytes"}));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, ErrorKind::Io);
  EXPECT_EQ(read_file(path("page.png")), "the old picture");
  EXPECT_EQ(leftovers({"page.png"}), std::vector<std::string>{});
}

// One byte over 1 << 28 is refused as too large, and no file is created.
TEST_F(WriteSessions, ExportFileOfMoreThan256MiBIsRefused) {
  const std::size_t size = (1u << 28) + 1;
  // Built in place: copying a 256 MiB payload around would dominate the test.
  std::string frame =
      frame_of(nlohmann::json{{"path", path("big.png")}, {"entries", {{{"path", "image"}, {"length", size}}}}}.dump());
  frame.resize(frame.size() + size, 'x');
  EXPECT_EQ(write_export_file(frame).error().text(), "invalid input: export image is too large");
  EXPECT_TRUE(leftovers().empty());
}

// A JSON payload is rejected with the binary-frame message before any path in it is used.
TEST_F(WriteSessions, ExportFileHandlerRefusesJson) {
  AppState state({});
  Invocation invocation{"write_export_file", nlohmann::json{{"path", path("a.png")}}};
  CommandCall call(invocation, state);
  const CommandSpec* spec = find_command("write_export_file");
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->kind, CommandKind::Background);
  EXPECT_EQ(spec->handler(call).body, "\"invalid input: write_export_file expects a binary frame\"");
}

}  // namespace
}  // namespace brindlework
