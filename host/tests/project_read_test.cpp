/*
 * Tests the read side of project archives. read_project_file lists project.json and the other file
 * entries, read_project_entry returns one entry's bytes, validate_project_json checks the
 * document's shape, and two commands expose these through the dispatcher. make_zip builds archives
 * byte by byte, so headers can declare sizes, CRCs, flags and methods that the data does not
 * match. The cases cover the sorted listing, a table of refused archives with their error kind and
 * text, bounds on project.json's size and value count, reads after a file is replaced by rename,
 * and eight threads reading through a shared cached directory.
 */
#include "commands/project_read/read_project.hpp"

#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/project_read/project_json.hpp"
#include "lib/app_state.hpp"
#include "lib/command_call.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/strict_json.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

// One entry of a hand-made archive. Stored data; the directory may lie about it on purpose.
struct RawEntry {
  // Written unchanged into both headers, so unsafe names such as ../evil.png reach the reader
  // exactly as given.
  std::string name;
  std::string data;
  std::optional<std::uint64_t> declared_size;  // what the headers claim, else data.size()
  std::optional<std::uint32_t> crc;            // what the headers claim, else the real CRC-32
  // 0 with the data kept as given; the hostile table sets 77 for its unknown-method case.
  std::uint16_t method = 0;
  // The hostile table sets 1 for its encrypted case; the data itself stays plain.
  std::uint16_t flags = 0;
};

// Little-endian, low byte first, so 0x0201 is written as bytes 01 02.
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half, then high half, so 0x12345678 is written as 78 56 34 12.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A plain zip archive written byte by byte, independent of the writer under test.
std::string make_zip(const std::vector<RawEntry>& entries) {
  std::string out;
  std::string central;
  for (const auto& e : entries) {
    // The local record's offset, taken before it is written, goes into the central record so the
    // reader can find the entry.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    // The default is the real CRC-32 of the data from zlib, starting from 0; a given crc replaces
    // it to fake a mismatch.
    const std::uint32_t crc = e.crc.value_or(
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size())));
    // Only the uncompressed size can lie. The compressed size is always the real data length, so
    // the data still sits where the headers say.
    const auto size = static_cast<std::uint32_t>(e.declared_size.value_or(e.data.size()));
    const auto compressed = static_cast<std::uint32_t>(e.data.size());
    // Writes the fields shared by the local and central records in one order, so the two always
    // agree; the extra-field length is 0.
    auto common = [&](std::string& record) {
      put16(record, 20);
      put16(record, e.flags);
      put16(record, e.method);
      put16(record, 0);       // time
      put16(record, 0x0021);  // 1980-01-01
      put32(record, crc);
      put32(record, compressed);
      put32(record, size);
      put16(record, static_cast<std::uint32_t>(e.name.size()));
      put16(record, 0);
    };
    // Local record: signature, shared fields, name, then the data itself.
    put32(out, 0x04034b50);
    common(out);
    out += e.name;
    out += e.data;
    // Central record: signature, made-by field, shared fields, then comment length, disk,
    // attributes, the local offset and the name.
    put32(central, 0x02014b50);
    put16(central, 0x031E);  // made by Unix
    common(central);
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0100644u << 16);
    put32(central, offset);
    central += e.name;
  }
  // The directory starts right after the last entry's data.
  const auto central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  // End record, 22 bytes: two disk numbers and the entry count twice, then the directory size, its
  // offset and an empty comment. The counts are 16-bit, so 32,769 entries still fit.
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return out;
}

// Version 3 keeps layers and canvas inside page p1; any other version puts them at the top level,
// as version 2 expects.
std::string project_text(int version = 3) {
  nlohmann::json project = {{"format", "tavrinok-studio"},
                            {"version", version},
                            {"requiredPacks", nlohmann::json::array()},
                            {"editor", nlohmann::json::object()}};
  if (version == 3) {
    project["pages"] = {{{"id", "p1"}, {"layers", nlohmann::json::array()}, {"canvas", nlohmann::json::object()}}};
  } else {
    project["layers"] = nlohmann::json::array();
    project["canvas"] = nlohmann::json::object();
  }
  return project.dump();
}

// project.json at the archive root, holding a valid version-3 document unless other text is given.
RawEntry project_entry(std::string text = project_text()) { return {"project.json", std::move(text)}; }

class ProjectRead : public ::testing::Test {
 protected:
  // Writes the bytes under the scratch folder and returns the path as a string for the functions
  // under test.
  std::string write_archive(const std::string& name, const std::string& bytes) {
    const std::string file = (dir_ / name).string();
    test_support::write_file(file, bytes);
    return file;
  }

  test_support::ScratchDir scratch_{"project-read"};
  const fs::path dir_ = scratch_.path();
};

// Folder entries and project.json are left out of entries; the other three come back sorted by
// path, not in archive order.
TEST_F(ProjectRead, ListsFileEntriesSortedWithDeclaredSizes) {
  const std::string file = write_archive("ep.tvk", make_zip({{"uploads/u1.png", "uu"},
                                                             {"pages/", ""},
                                                             {"pages/p1/", ""},
                                                             project_entry(),
                                                             {"pages/p1/bg.png", "abcd"},
                                                             {"extra/unreferenced.bin", "z"}}));
  auto listing = read_project_file(file);
  ASSERT_TRUE(listing) << listing.error().text();
  EXPECT_EQ(listing->project, nlohmann::json::parse(project_text()));
  ASSERT_EQ(listing->entries.size(), 3u);
  EXPECT_EQ(listing->entries[0].path, "extra/unreferenced.bin");
  EXPECT_EQ(listing->entries[1].path, "pages/p1/bg.png");
  // length is the declared size, 4 for abcd.
  EXPECT_EQ(listing->entries[1].length, 4u);
  EXPECT_EQ(listing->entries[2].path, "uploads/u1.png");

  const std::string encoded = encode_project_listing(*listing);
  // rfind from position 0 tests for a prefix: the project comes first in the encoding.
  EXPECT_EQ(encoded.rfind("{\"project\":{", 0), 0u) << encoded;
  // Entry keys appear as length, then path, and extra/unreferenced.bin leads with its one byte.
  EXPECT_NE(encoded.find(",\"entries\":[{\"length\":1,\"path\":\"extra/unreferenced.bin\"}"), std::string::npos)
      << encoded;

  auto bytes = read_project_entry(file, "pages/p1/bg.png");
  ASSERT_TRUE(bytes) << bytes.error().text();
  EXPECT_EQ(*bytes, "abcd");
}

TEST_F(ProjectRead, VersionTwoDocumentsAreAccepted) {
  // A version-2 document with layers and canvas at the top level is read, and its version stays 2.
  const std::string file = write_archive("old.tvk", make_zip({project_entry(project_text(2))}));
  auto listing = read_project_file(file);
  ASSERT_TRUE(listing) << listing.error().text();
  EXPECT_EQ(listing->project["version"], 2);
}

TEST_F(ProjectRead, HostileArchivesAreRefused) {
  std::vector<RawEntry> too_many = {project_entry()};
  // 1 + 32,768 = 32,769 entries, above the entry-count limit.
  for (int i = 0; i < 32'768; ++i) too_many.push_back({"pages/" + std::to_string(i) + ".png", ""});
  std::vector<RawEntry> too_much = {project_entry()};
  // Eight empty entries, each declaring 268,435,456 bytes (256 MiB). Each is within the per-entry
  // limit, which refuses 268,435,457 below, but together they declare 2 GiB.
  for (int i = 0; i < 8; ++i) too_much.push_back({"pages/" + std::to_string(i) + ".png", "", 268'435'456u});
  std::string truncated_directory = make_zip({project_entry(), {"pages/a.png", "abc"}});
  // Cutting 30 bytes removes the 22-byte end record and the last 8 bytes of the last central
  // record, so the archive has no end record left.
  truncated_directory.resize(truncated_directory.size() - 30);

  struct Case {
    const char* name;
    std::string archive;
    ErrorKind kind;
    std::string text;  // the whole text, or for library messages a part of it
  };
  // Sizes and CRCs that lie only show when data is read, so both come back as Io errors naming
  // project.json. Encrypted and unknown-method entries fail as Zip errors, project.json must sit
  // at the root, and version 3.0 is refused although it equals 3.
  const Case cases[] = {
      {"traversal", make_zip({project_entry(), {"../evil.png", "x"}}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: ../evil.png"},
      {"traversal inside", make_zip({project_entry(), {"pages/../../evil.png", "x"}}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: pages/../../evil.png"},
      {"absolute name", make_zip({project_entry(), {"/etc/evil", "x"}}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: /etc/evil"},
      {"backslash", make_zip({{"pages\\a.png", "x"}, project_entry()}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: pages\\a.png"},
      {"drive letter", make_zip({project_entry(), {"C:/evil.png", "x"}}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: C:/evil.png"},
      {"traversal folder", make_zip({project_entry(), {"../", ""}}), ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: ../"},
      {"declared size above the entry limit", make_zip({project_entry(), {"pages/big.png", "x", 268'435'457u}}),
       ErrorKind::InvalidArchive, "invalid archive: entry is too large: pages/big.png"},
      {"declared total above the limit", make_zip(too_much), ErrorKind::InvalidArchive,
       "invalid archive: archive content is too large"},
      {"lying declared size", make_zip({{"project.json", project_text(), 10u}}), ErrorKind::Io, "project.json"},
      {"CRC mismatch", make_zip({{"project.json", project_text(), std::nullopt, 0xDEADBEEFu}}), ErrorKind::Io,
       "project.json"},
      {"encrypted entry", make_zip({project_entry(), {"pages/a.png", "x", std::nullopt, std::nullopt, 0, 1}}),
       ErrorKind::Zip, "encrypted"},
      {"unknown method", make_zip({project_entry(), {"pages/a.png", "x", std::nullopt, std::nullopt, 77}}),
       ErrorKind::Zip, "77"},
      {"duplicate names", make_zip({project_entry(), {"pages/a.png", "1"}, {"pages/a.png", "2"}}),
       ErrorKind::InvalidArchive, "invalid archive: duplicate entry: pages/a.png"},
      {"more entries than allowed", make_zip(too_many), ErrorKind::InvalidArchive,
       "invalid archive: too many archive entries"},
      {"truncated central directory", truncated_directory, ErrorKind::Zip, "zip error: "},
      {"not a zip", std::string(100, 'x'), ErrorKind::Zip, "zip error: "},
      {"no project.json", make_zip({{"pages/a.png", "x"}}), ErrorKind::InvalidArchive,
       "invalid archive: project.json is missing"},
      {"project.json in a folder", make_zip({{"sub/project.json", project_text()}}), ErrorKind::InvalidArchive,
       "invalid archive: project.json is missing"},
      {"project.json not JSON", make_zip({project_entry("{nope")}), ErrorKind::Json, "JSON error: "},
      {"project.json with a repeated key", make_zip({project_entry(R"({"format":"a","format":"b"})")}), ErrorKind::Json,
       "JSON error: duplicate key \"format\""},
      {"project.json with invalid UTF-8", make_zip({project_entry("{\"format\":\"\xFF\"}")}), ErrorKind::Json,
       "JSON error: invalid UTF-8"},
      {"wrong format", make_zip({project_entry(R"({"format":"other","version":3})")}), ErrorKind::UnsupportedFormat,
       "unsupported format: format must be tavrinok-studio"},
      {"fractional version", make_zip({project_entry(R"({"format":"tavrinok-studio","version":3.0})")}),
       ErrorKind::UnsupportedFormat, "unsupported format: version must be 2 or 3"},
      {"version 4", make_zip({project_entry(R"({"format":"tavrinok-studio","version":4})")}),
       ErrorKind::UnsupportedFormat, "unsupported format: version must be 2 or 3"},
      {"empty pages",
       make_zip(
           {project_entry(R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":{},"pages":[]})")}),
       ErrorKind::InvalidInput, "invalid input: project.json is missing required fields"},
  };
  // Every case rewrites the same file name and must be refused with the expected kind.
  for (const auto& c : cases) {
    const std::string file = write_archive("hostile.tvk", c.archive);
    auto listing = read_project_file(file);
    ASSERT_FALSE(listing) << c.name;
    EXPECT_EQ(listing.error().kind, c.kind) << c.name << ": " << listing.error().text();
    // A substring match, because library messages carry text the test does not fix.
    EXPECT_NE(listing.error().text().find(c.text), std::string::npos) << c.name << ": " << listing.error().text();
  }
}

// Builds an array of zeros just over the default project.json bound. It compresses to under 1 MiB,
// so only a check on project.json's own size can refuse it before parsing.
TEST_F(ProjectRead, AProjectJsonAboveItsBoundIsRefusedBeforeParsing) {
  // 128 MiB and a little of [0,0,...] deflate to a small archive; parsing it would cost gigabytes.
  const std::uint64_t bound = ArchiveLimits{}.max_project_json_size;
  std::string zeros = "[0";
  // Reserving once avoids repeated reallocation while the string grows past 128 MiB.
  zeros.reserve(bound + 8);
  while (zeros.size() < bound) zeros += ",0";
  zeros += "]";
  const std::string file = (dir_ / "zeros.tvk").string();
  test_support::write_zip(file, {{"project.json", zeros}});
  // The archive file is small, so its size alone cannot be what refuses it.
  EXPECT_LT(fs::file_size(file), 1u << 20);
  auto listing = read_project_file(file);
  ASSERT_FALSE(listing);
  // The message gives the text's full length in bytes.
  EXPECT_EQ(listing.error().text(),
            "invalid archive: project.json is too large: " + std::to_string(zeros.size()) + " bytes");

  // Exactly at the bound is read.
  const std::string text = project_text();
  ArchiveLimits limits;
  // With the bound set to the document's exact length it reads; one byte lower, it is refused with
  // that length.
  limits.max_project_json_size = text.size();
  const std::string at_bound = write_archive("at-bound.tvk", make_zip({project_entry(text)}));
  EXPECT_TRUE(read_project_file(at_bound, limits));
  limits.max_project_json_size = text.size() - 1;
  EXPECT_EQ(read_project_file(at_bound, limits).error().text(),
            "invalid archive: project.json is too large: " + std::to_string(text.size()) + " bytes");
}

TEST_F(ProjectRead, AProjectJsonOfTooManyValuesIsRefusedWhileParsing) {
  // Within the size bound, 128 MiB of [0,0,...] or [{},{},...] would cost gigabytes; a small bound
  // stands in for the two million values of the default.
  ArchiveLimits limits;
  // A bound of 1000 values; each case below holds at least 1001, for example 1000 zeros plus the
  // array that holds them.
  limits.max_project_json_values = 1000;
  const std::string refusal = "invalid archive: project.json has too many values: more than 1000";
  // repeated("0", 3) gives [0,0,0].
  auto repeated = [](const std::string& unit, int count) {
    std::string text = "[" + unit;
    for (int i = 1; i < count; ++i) text += "," + unit;
    return text + "]";
  };
  // object_of("{}", 2) gives {"k0":{},"k1":{}}.
  auto object_of = [](const std::string& value, int members) {
    std::string text = "{";
    for (int i = 0; i < members; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + value;
    return text + "}";
  };
  auto with_extra_member = [](const std::string& value) {
    std::string text = project_text();
    // Inserts the member before the document's closing brace, so the project stays valid apart
    // from its size.
    return text.insert(text.size() - 1, ",\"extra\":" + value);
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"zeros", repeated("0", 1000)},
      {"empty objects", repeated("{}", 1000)},
      {"empty arrays", repeated("[]", 1000)},
      {"members", object_of("{}", 1000)},
      // A document of the right shape is refused the same.
      {"a project with a long list", with_extra_member(repeated("0", 1000))},
  };
  for (const auto& c : cases) {
    const std::string file = write_archive("values.tvk", make_zip({project_entry(c.text)}));
    auto listing = read_project_file(file, limits);
    ASSERT_FALSE(listing) << c.name;
    EXPECT_EQ(listing.error().text(), refusal) << c.name;
  }

  // Exactly at the bound is parsed (and then fails the shape check, as any array does).
  const std::string at_bound = write_archive("at-bound.tvk", make_zip({project_entry(repeated("0", 999))}));
  EXPECT_EQ(read_project_file(at_bound, limits).error().text(), "unsupported format: format must be tavrinok-studio");
  // A project at the bound reads; the bound counts values as json_value_count does.
  const std::string project =
      write_archive("project.tvk", make_zip({project_entry(with_extra_member(repeated("0", 10)))}));
  // The bound is set to the document's own json_value_count, so it reads; one less refuses it with
  // the new bound in the message.
  limits.max_project_json_values = json_value_count(nlohmann::json::parse(with_extra_member(repeated("0", 10))));
  EXPECT_TRUE(read_project_file(project, limits));
  limits.max_project_json_values -= 1;
  EXPECT_EQ(
      read_project_file(project, limits).error().text(),
      "invalid archive: project.json has too many values: more than " + std::to_string(limits.max_project_json_values));
}

// validate_project_json returns the document's version or an error. The rows show the order of
// checks: format first (an array fails there), then version must be the integer 2 or 3 (not "3",
// -3 or missing), then the fields. requiredPacks must be an array and editor an object. Version 3
// needs pages, and a page that is not an object, or whose layers is not an array, is refused;
// version 2 needs top-level layers and canvas. Mixing the two layouts is refused, and a page needs
// no id to pass.
TEST(ValidateProjectJson, ShapeRules) {
  struct Case {
    const char* text;
    std::optional<int> version;
    const char* error;
  };
  const Case cases[] = {
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":{},"pages":[{"layers":[],"canvas":{}}]})",
       3, ""},
      {R"({"format":"tavrinok-studio","version":2,"requiredPacks":[],"editor":{},"layers":[],"canvas":{}})", 2, ""},
      {R"([])", std::nullopt, "unsupported format: format must be tavrinok-studio"},
      {R"({"version":3})", std::nullopt, "unsupported format: format must be tavrinok-studio"},
      {R"({"format":"tavrinok-studio","version":"3"})", std::nullopt, "unsupported format: version must be 2 or 3"},
      {R"({"format":"tavrinok-studio","version":-3})", std::nullopt, "unsupported format: version must be 2 or 3"},
      {R"({"format":"tavrinok-studio"})", std::nullopt, "unsupported format: version must be 2 or 3"},
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":{},"editor":{},"pages":[{"layers":[],"canvas":{}}]})",
       std::nullopt, "invalid input: project.json is missing required fields"},
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":[],"pages":[{"layers":[],"canvas":{}}]})",
       std::nullopt, "invalid input: project.json is missing required fields"},
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":{},"pages":[{"layers":[],"canvas":{}},1]})",
       std::nullopt, "invalid input: project.json is missing required fields"},
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":{},"pages":[{"layers":{},"canvas":{}}]})",
       std::nullopt, "invalid input: project.json is missing required fields"},
      {R"({"format":"tavrinok-studio","version":3,"requiredPacks":[],"editor":{},"layers":[],"canvas":{}})",
       std::nullopt, "invalid input: project.json is missing required fields"},
      {R"({"format":"tavrinok-studio","version":2,"requiredPacks":[],"editor":{},"pages":[{"layers":[],"canvas":{}}]})",
       std::nullopt, "invalid input: project.json is missing required fields"},
  };
  for (const auto& c : cases) {
    auto version = validate_project_json(nlohmann::json::parse(c.text));
    if (c.version) {
      ASSERT_TRUE(version) << c.text << ": " << version.error().text();
      EXPECT_EQ(*version, *c.version);
    } else {
      ASSERT_FALSE(version) << c.text;
      EXPECT_EQ(version.error().text(), c.error) << c.text;
    }
  }
}

TEST_F(ProjectRead, ReadingOneEntry) {
  // One good entry, one declaring 268,435,457 bytes for its one byte, and one whose headers claim
  // a CRC of 1.
  const std::string file = write_archive("ep.tvk", make_zip({project_entry(),
                                                             {"pages/a.png", "abc"},
                                                             {"pages/big.png", "x", 268'435'457u},
                                                             {"pages/bad.png", "abc", std::nullopt, 1u}}));
  struct Case {
    std::string path;
    const char* name;
    ErrorKind kind;
    const char* text;
  };
  // The name is checked before the file. A missing file gives Io, a missing name gives the
  // library's Zip message, an oversized declaration is InvalidArchive, and a CRC mismatch is Io
  // naming the entry.
  const Case cases[] = {
      {(dir_ / "absent.tvk").string(), "../a.png", ErrorKind::InvalidArchive,
       "invalid archive: unsafe entry path: ../a.png"},  // refused before the file is opened
      {(dir_ / "absent.tvk").string(), "pages/a.png", ErrorKind::Io, "I/O error: "},
      {file, "pages/none.png", ErrorKind::Zip, "zip error: specified file not found in archive"},
      {file, "pages/big.png", ErrorKind::InvalidArchive, "invalid archive: entry is too large: pages/big.png"},
      {file, "pages/bad.png", ErrorKind::Io, "pages/bad.png"},
  };
  for (const auto& c : cases) {
    auto bytes = read_project_entry(c.path, c.name);
    ASSERT_FALSE(bytes) << c.name;
    EXPECT_EQ(bytes.error().kind, c.kind) << c.name << ": " << bytes.error().text();
    EXPECT_NE(bytes.error().text().find(c.text), std::string::npos) << c.name << ": " << bytes.error().text();
  }
  // After the failures, the same file still answers a valid name.
  EXPECT_EQ(*read_project_entry(file, "pages/a.png"), "abc");
}

// The first read caches the directory. The rename then puts a different archive at the same path,
// with a.png at a later offset and new data, and the next reads must use the new directory.
TEST_F(ProjectRead, ReplacedFileIsReadAfreshNotFromTheCachedDirectory) {
  const std::string file = write_archive("ep.tvk", make_zip({project_entry(), {"pages/a.png", "old"}}));
  ASSERT_EQ(*read_project_entry(file, "pages/a.png"), "old");
  // A save renames a new file over the old one.
  const std::string replacement =
      write_archive("ep.tvk.1.part", make_zip({project_entry(), {"pages/b.png", "new"}, {"pages/a.png", "newer"}}));
  fs::rename(replacement, file);
  EXPECT_EQ(*read_project_entry(file, "pages/a.png"), "newer");
  auto listing = read_project_file(file);
  ASSERT_TRUE(listing);
  // Two file entries: pages/b.png and pages/a.png.
  EXPECT_EQ(listing->entries.size(), 2u);
}

TEST_F(ProjectRead, WorkersShareTheCachedDirectory) {
  std::vector<RawEntry> entries = {project_entry()};
  // 200 entries whose data is i * 7 as text, written into two separate files with the same layout.
  for (int i = 0; i < 200; ++i) entries.push_back({"pages/" + std::to_string(i) + ".png", std::to_string(i * 7)});
  const std::string first = write_archive("first.tvk", make_zip(entries));
  const std::string second = write_archive("second.tvk", make_zip(entries));
  std::vector<std::thread> workers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop moves on while the threads run; odd threads read the
    // first file and even ones the second.
    workers.emplace_back([&, t] {
      const std::string& file = t % 2 ? first : second;
      for (int i = 0; i < 200; ++i) {
        auto bytes = read_project_entry(file, "pages/" + std::to_string(i) + ".png");
        // Any failed or wrong read is counted, and the atomic counter lets eight threads add to it
        // at once.
        if (!bytes || *bytes != std::to_string(i * 7)) ++wrong;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ProjectRead, HandlersAnswerJsonAndRawBodies) {
  const std::string file = write_archive("ep.tvk", make_zip({project_entry(), {"pages/a.png", "\x01\x02"}}));
  AppState state({});
  // Calls a command's handler through find_command, with an Invocation and a CommandCall over the
  // shared state, as a dispatch would.
  auto run = [&](std::string name, nlohmann::json arguments) {
    Invocation invocation{std::move(name), std::move(arguments)};
    CommandCall call(invocation, state);
    return find_command(invocation.name)->handler(call);
  };
  Reply listing = run("read_project_file", {{"path", file}});
  EXPECT_EQ(listing.outcome, Reply::Outcome::Resolved);
  // The listing resolves with a JSON body that starts with the project.
  EXPECT_EQ(listing.body.rfind("{\"project\":", 0), 0u);
  Reply entry = run("read_project_entry", {{"path", file}, {"name", "pages/a.png"}});
  // An entry comes back Raw, its bytes unchanged rather than JSON-encoded.
  EXPECT_EQ(entry.encoding, Reply::Encoding::Raw);
  EXPECT_EQ(entry.body, "\x01\x02");
  Reply no_name = run("read_project_entry", {{"path", file}});
  // A missing name argument gives a body that is a JSON string naming the key and the command.
  EXPECT_EQ(no_name.body,
            "\"invalid args `name` for command `read_project_entry`: command read_project_entry missing required key "
            "name\"");
}

}  // namespace
}  // namespace brindlework
