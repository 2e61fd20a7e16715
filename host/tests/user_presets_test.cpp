/*
 * Tests the user presets record and the commands that read and write it. A table of records goes
 * through parsing and then validation, and each row pins one limit, its boundary and its exact
 * error text. The rest drive the commands through a fixture that owns a scratch folder. They check
 * the pretty-printed file layout, what a missing, refused or damaged file does, and what happens
 * when the file cannot be opened. A fake `open` stands in for a permission failure, so that case
 * can be tested without changing real file modes.
 */
#include "commands/presets/user_presets.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "config_commands.hpp"
#include "lib/system_calls.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::FakeApp;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// "" when the record passes, otherwise the error's text.
std::string check(const json& record) {
  // Parsing runs first, so a shape or type error is returned with the "JSON error:" prefix and
  // validation never sees the record.
  return test_support::parse_then_validate(
      record, [](const json& r) { return user_presets_from_json(r); },
      [](const auto& parsed) { return validate_user_presets(parsed); });
}

json colors(json list) { return {{"colors", std::move(list)}}; }
// The default fill has three hex digits and the default stroke has six, and the table accepts both
// forms. So `color(id)` builds a preset that passes unless a test overrides a field.
json color(std::string id, std::string fill = "#fff", std::string stroke = "#000000") {
  return {{"id", id}, {"fill", fill}, {"stroke", stroke}};
}
// The defaults cover a six-digit and an eight-digit colour, and both are valid, so only `angle`
// decides the outcome unless a test passes other colours.
json gradient(std::string id, double angle, std::string from = "#ff0000", std::string to = "#0000ffcc") {
  return {{"id", id}, {"from", from}, {"to", to}, {"angle", angle}};
}
// Returns a changed copy, so one base preset can be reused with an unknown key, a name or a null
// added.
json with(json object, const char* key, json value) {
  object[key] = std::move(value);
  return object;
}
// Builds a JSON array of `count` copies, which the table uses to go exactly one past a limit (61
// presets, 201 hidden keys).
json repeated(const json& value, int count) { return json(std::vector<json>(count, value)); }

// Several rows break two rules at once, and the expected text shows which check runs first. 61
// favourite fonts beside a malformed hidden key report the count, not the key. A 65-byte id with
// the fill "bad" reports the id, not the colour.
TEST(UserPresets, ValidationFollowsTheLimitsInOrder) {
  std::string ja;
  // `ja` is 30 characters but 90 bytes. As an id it fails the 64-byte bound. As part of a name it
  // passes: `ja + ja.substr(0, 30)` is 30 + 10 = 40 characters (120 bytes), which shows that names
  // are counted in characters and ids in bytes.
  for (int i = 0; i < 30; ++i) ja += "字";  // 30 characters, 90 bytes
  const std::string name_40(40, 'n');
  const struct {
    const char* what;
    json record;
    std::string expected;
  } cases[] = {
      {"an empty record", json::object(), ""},
      {"unknown keys anywhere", {{"colors", {with(color("a"), "extra", 1)}}, {"theme", "x"}}, ""},
      {"three hex digits in either case", colors({color("a", "#AbC", "#abc")}), ""},
      {"eight hex digits", colors({color("a", "#00112233")}), ""},
      {"four hex digits", colors({color("a", "#abcd")}), "invalid input: color preset a has a malformed colour"},
      {"six digits without #", colors({color("a", "ffffff")}), "invalid input: color preset a has a malformed colour"},
      {"a bad stroke", colors({color("a", "#fff", "#ggg")}), "invalid input: color preset a has a malformed colour"},
      {"61 favourite fonts before anything else",
       {{"favoriteFonts", repeated("Noto Sans", 61)}, {"hiddenPackPresetKeys", {"bad"}}},
       "invalid input: at most 60 presets of each kind"},
      {"61 colour presets", colors(repeated(color("a"), 61)), "invalid input: at most 60 presets of each kind"},
      {"201 hidden keys",
       {{"hiddenPackPresetKeys", repeated("p/c", 201)}},
       "invalid input: at most 200 hidden pack presets"},
      {"a good hidden key", {{"hiddenPackPresetKeys", {"pack/preset"}}}, ""},
      {"the longest key a pack makes (129 bytes)",
       {{"hiddenPackPresetKeys", {std::string(64, 'p') + "/" + std::string(64, 'c')}}},
       ""},
      {"a key one byte longer",
       {{"hiddenPackPresetKeys", {std::string(65, 'p') + "/" + std::string(64, 'c')}}},
       "invalid input: hidden pack preset key \"" + std::string(65, 'p') + "/" + std::string(64, 'c') +
           "\" must look like <packId>/<presetId>"},
      {"a hidden key ending in /",
       {{"hiddenPackPresetKeys", {"pack/"}}},
       "invalid input: hidden pack preset key \"pack/\" must look like <packId>/<presetId>"},
      {"a hidden key starting with /",
       {{"hiddenPackPresetKeys", {"/preset"}}},
       "invalid input: hidden pack preset key \"/preset\" must look like <packId>/<presetId>"},
      {"a hidden key with two /",
       {{"hiddenPackPresetKeys", {"a/b/c"}}},
       "invalid input: hidden pack preset key \"a/b/c\" must look like <packId>/<presetId>"},
      {"a hidden key shown escaped",
       {{"hiddenPackPresetKeys", {"a\"\\\n"}}},
       "invalid input: hidden pack preset key \"a\\\"\\\\\\n\" must look like <packId>/<presetId>"},
      {"an empty favourite font",
       {{"favoriteFonts", {""}}},
       "invalid input: favourite font names must be 1-128 characters"},
      {"a 65-byte id before its colours", colors({color(std::string(65, 'i'), "bad")}),
       "invalid input: preset id must be 1-64 characters"},
      {"a 30-character Japanese id (90 bytes)", colors({color(ja)}),
       "invalid input: preset id must be 1-64 characters"},
      {"a 40-character name", colors({with(color("a"), "name", name_40)}), ""},
      {"a 40-character Japanese name", colors({with(color("a"), "name", ja + ja.substr(0, 30))}), ""},
      {"a 41-character name", colors({with(color("a"), "name", name_40 + "x")}),
       "invalid input: preset name must be at most 40 characters"},
      {"a null name", colors({with(color("a"), "name", nullptr)}), ""},
      {"an angle of 360", {{"gradients", {gradient("g", 360)}}}, ""},
      {"an angle of 360.5",
       {{"gradients", {gradient("g", 360.5)}}},
       "invalid input: gradient preset g has an angle outside 0-360"},
      {"an angle of -1",
       {{"gradients", {gradient("g", -1)}}},
       "invalid input: gradient preset g has an angle outside 0-360"},
      {"a bad gradient colour",
       {{"gradients", {gradient("g", 0, "red")}}},
       "invalid input: gradient preset g has a malformed colour"},
      {"a preset without fill", colors({{{"id", "a"}, {"stroke", "#000"}}}), "JSON error: missing field `fill`"},
      {"colors that are not a list",
       {{"colors", "none"}},
       "JSON error: invalid type: string \"none\", expected a sequence"},
      {"a list instead of the record", json::array(),
       "JSON error: invalid type: sequence, expected struct UserPresets"},
  };
  // `c.what` labels any failing row, because one test body covers every case.
  for (const auto& c : cases) EXPECT_EQ(check(c.record), c.expected) << c.what;
}

// Each test gets its own settings folder, and `file()` is the presets file inside it that the
// commands use.
class UserPresetsCommands : public test_support::ConfigCommands {
 protected:
  UserPresetsCommands() : ConfigCommands("brindlework-presets") {}
  fs::path file() const { return folder() / "user-presets.json"; }
};

// The four lists always come back in this key order, including when the file is missing or holds
// only some of the keys.
constexpr const char* kEmptyReply = R"({"colors":[],"gradients":[],"favoriteFonts":[],"hiddenPackPresetKeys":[]})";

// Reading a missing file gives the empty record without creating the file. A file that names only
// `colors` is filled out with the other three empty lists.
TEST_F(UserPresetsCommands, MissingOrNearlyEmptyFilesReadAsFourEmptyLists) {
  EXPECT_EQ(call("read_user_presets").body, kEmptyReply);
  EXPECT_FALSE(fs::exists(file()));
  write_file(file(), R"({"colors": []})");
  EXPECT_EQ(call("read_user_presets").body, kEmptyReply);
}

// The record is given in a scrambled key order. The file is still written with top-level keys in
// the fixed order, fields in the order id, fill, stroke, then the gradient fields with `name`
// last, two-space indent and a trailing newline. The angle 90 is written as `90.0`, and the
// Japanese name is stored unescaped.
TEST_F(UserPresetsCommands, WritesThePrettyRecordInKeyOrderAndReadsItBack) {
  json record = {
      {"hiddenPackPresetKeys", {"pack/red"}},
      {"gradients", {with(gradient("user-g", 90), "name", "夕焼け")}},
      {"colors", {color("user-c", "#FFF", "#000")}},
      {"favoriteFonts", {"Noto Sans CJK JP"}},
  };
  Reply written = call("write_user_presets", {{"presets", record}});
  ASSERT_EQ(error_of(written), "");
  EXPECT_EQ(read_file(file()),
            "{\n"
            "  \"colors\": [\n"
            "    {\n"
            "      \"id\": \"user-c\",\n"
            "      \"fill\": \"#FFF\",\n"
            "      \"stroke\": \"#000\"\n"
            "    }\n"
            "  ],\n"
            "  \"gradients\": [\n"
            "    {\n"
            "      \"id\": \"user-g\",\n"
            "      \"from\": \"#ff0000\",\n"
            "      \"to\": \"#0000ffcc\",\n"
            "      \"angle\": 90.0,\n"
            "      \"name\": \"夕焼け\"\n"
            "    }\n"
            "  ],\n"
            "  \"favoriteFonts\": [\n"
            "    \"Noto Sans CJK JP\"\n"
            "  ],\n"
            "  \"hiddenPackPresetKeys\": [\n"
            "    \"pack/red\"\n"
            "  ]\n"
            "}\n");
  // The read-back is compared as parsed JSON, so this check covers content only. Key order was
  // already checked on the file itself.
  EXPECT_EQ(
      json::parse(call("read_user_presets").body),
      json::parse(R"({"colors":[{"id":"user-c","fill":"#FFF","stroke":"#000"}],)"
                  R"("gradients":[{"id":"user-g","from":"#ff0000","to":"#0000ffcc","angle":90.0,"name":"夕焼け"}],)"
                  R"("favoriteFonts":["Noto Sans CJK JP"],"hiddenPackPresetKeys":["pack/red"]})"));
}

// A write refused by validation, or by the argument type (3 where a list is expected), must leave
// the earlier bytes exactly as they were.
TEST_F(UserPresetsCommands, RefusedRecordsAndBrokenFilesLeaveTheFileAlone) {
  ASSERT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("a")})}})), "");
  const std::string before = read_file(file());

  EXPECT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("a", "#abcd")})}})),
            "invalid input: color preset a has a malformed colour");
  EXPECT_EQ(error_of(call("write_user_presets", {{"presets", {{"colors", 3}}}})),
            "invalid args `presets` for command `write_user_presets`: invalid type: integer `3`, expected a sequence");
  // The folder must hold only the presets file. A temporary file left by a refused write would
  // make this count 2.
  EXPECT_EQ(read_file(file()), before);
  // Nothing but the file is left in the folder: no temporary file survives.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);

  // Two rows are not valid JSON: a duplicated key and text after the closing brace. The third is
  // valid JSON that fails validation. `rfind(expected, 0) == 0` checks only that the error starts
  // with the expected text.
  for (const auto& [content, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {R"({"colors": [], "colors": []})", "JSON error"},
           {R"({"colors": [{"id": "a", "fill": "#fff", "stroke": "#fff"}]} x)", "JSON error"},
           {R"({"favoriteFonts": [""]})", "invalid input: favourite font names must be 1-128 characters"},
       }) {
    write_file(file(), content);
    EXPECT_EQ(error_of(call("read_user_presets")).rfind(expected, 0), 0u) << content;
  }
}

// Twenty presets are written and the file is then cut in half so it no longer parses. The read
// must fail with a JSON error and move the broken bytes to exactly one damaged copy.
TEST_F(UserPresetsCommands, ADamagedFileIsKeptAsideWithEveryPresetInIt) {
  std::vector<json> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(color("c" + std::to_string(i)));
  ASSERT_EQ(error_of(call("write_user_presets", {{"presets", colors(twenty)}})), "");
  std::string saved = read_file(file());
  const std::string truncated = saved.substr(0, saved.size() / 2);
  write_file(file(), truncated);

  EXPECT_EQ(error_of(call("read_user_presets")).rfind("JSON error: ", 0), 0u);
  const auto kept = test_support::damaged_copies(file().parent_path(), "user-presets.json");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), truncated);
  // The next change starts a new file; the kept copy is not touched.
  EXPECT_EQ(call("read_user_presets").body,
            R"({"colors":[],"gradients":[],"favoriteFonts":[],"hiddenPackPresetKeys":[]})");
  ASSERT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("new")})}})), "");
  EXPECT_EQ(read_file(kept.front()), truncated);
}

// Opening "user-presets.json" fails as it does for a user without read permission on it.
int open_refusing_presets(const char* path, int flags, mode_t mode) {
  // Only the file name is compared, so the refusal follows the presets file into whatever folder
  // the fixture uses. All other paths reach the real `open`.
  if (fs::path(path).filename() == "user-presets.json") {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

// A failed open is not treated as damage. The error is passed through as `I/O error:` plus the
// system text, and nothing is renamed.
TEST_F(UserPresetsCommands, AFileThatCannotBeReadIsNeitherMovedNorReplaced) {
  ASSERT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("kept")})}})), "");
  const std::string stored = read_file(file());
  {
    // The fake `open` is installed only for this block. The calls after the block use the real
    // one.
    ScopedSystemCalls unreadable({&open_refusing_presets});
    EXPECT_EQ(error_of(call("read_user_presets")), std::string("I/O error: ") + std::strerror(EACCES));
    EXPECT_NE(error_of(call("read_user_presets")), "");  // the page's second try
  }
  // A change later in the same run is refused and the file stays as it was, where it was.
  EXPECT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("new")})}})).rfind("I/O error: ", 0), 0u);
  EXPECT_EQ(read_file(file()), stored);
  EXPECT_TRUE(test_support::damaged_copies(file().parent_path(), "user-presets.json").empty());
  // Once it reads again (its permissions mended), changes are written again.
  EXPECT_NE(call("read_user_presets").body.find("kept"), std::string::npos);
  EXPECT_EQ(error_of(call("write_user_presets", {{"presets", colors({color("new")})}})), "");
}

}  // namespace
}  // namespace brindlework
