/*
 * Tests custom template records. The first test checks parsing and validation against limits
 * applied in a fixed order. The others drive read_custom_templates and write_custom_templates
 * through ConfigCommands, whose config folder is a scratch directory. A write stores a pretty
 * record with fixed key order and numbers as doubles, and a refused write leaves the existing file
 * untouched. A read that finds an unparsable or invalid file moves it aside, rejects, and the next
 * read gives an empty list; an unreadable file stays where it is.
 */
#include "commands/custom_templates/custom_templates.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config_commands.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::read_file;
using test_support::write_file;

// "" when the record passes, otherwise the error's text.
std::string check(const json& record) {
  // Parse failures come out prefixed "JSON error:" and validation failures "invalid input:", as
  // the expected texts in the cases show.
  return test_support::parse_then_validate(
      record, [](const json& r) { return custom_templates_from_json(r); },
      [](const auto& parsed) { return validate_custom_templates(parsed); });
}

// Four corners of a square, inside the 3-64 point limit.
json square(double side = 100) { return json::array({{0, 0}, {side, 0}, {side, side}, {0, side}}); }
json panel(std::string id, json points = square()) { return {{"id", id}, {"points", std::move(points)}}; }
// The defaults build a template that passes: one panel, a 1066 by 1491 canvas and the name "Mine".
// Each case breaks a single field.
json layout(std::string id, json panels = json::array({panel("panel-1")}), std::string name = "Mine") {
  return {{"id", id}, {"name", name}, {"width", 1066}, {"height", 1491}, {"panels", std::move(panels)}};
}
// Takes object by value, so the caller's JSON stays unchanged and calls can nest as
// with(with(...)).
json with(json object, const char* key, json value) {
  object[key] = std::move(value);
  return object;
}
json record(json list) { return {{"templates", std::move(list)}}; }
// Repeats a UTF-8 piece, used to reach byte and character limits with multibyte text.
std::string times(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(CustomTemplates, ValidationFollowsTheLimitsInOrder) {
  json many = json::array();
  // Each of these 101 templates also has no panels. The expected error names the 100-template
  // limit, so the count is checked before any template's own limits.
  for (int i = 0; i < 101; ++i) many.push_back(layout("t" + std::to_string(i), json::array()));
  json points_65 = json::array();
  // 65 points, one past the 64-point limit.
  for (int i = 0; i < 65; ++i) points_65.push_back({i, i * i});
  json panels_21 = json::array();
  // 21 panels with ids panel-1 to panel-21, one past the 20-panel limit.
  for (int i = 0; i < 21; ++i) panels_21.push_back(panel("panel-" + std::to_string(i + 1)));
  // The id limit counts bytes: 22 "か" are 66 UTF-8 bytes, past 64. The name limit counts UTF-16
  // units: 40 kana pass, and each emoji takes two units, so 21 emoji give 42. Missing fields and
  // wrong types fail at the parse step, before validation.
  const struct {
    const char* what;
    json record;
    std::string expected;
  } cases[] = {
      {"an empty record", json::object(), ""},
      {"unknown keys anywhere", record({with(with(layout("a"), "extra", 1), "panels", {with(panel("p"), "x", 2)})}),
       ""},
      {"every paper the editor knows", record({with(layout("a"), "printPreset", "B5-L")}), ""},
      {"101 templates before anything else", record(many), "invalid input: at most 100 custom templates"},
      {"an empty id", record({layout("")}), "invalid input: template id must be 1-64 characters"},
      {"a 65-byte id", record({layout(std::string(65, 'i'))}), "invalid input: template id must be 1-64 characters"},
      {"a 22-kana id (66 bytes)", record({layout(times("か", 22))}),
       "invalid input: template id must be 1-64 characters"},
      {"an empty name", record({layout("a", json::array({panel("p")}), "")}),
       "invalid input: template name must be 1-40 characters"},
      {"a name of 40 kana", record({layout("a", json::array({panel("p")}), times("か", 40))}), ""},
      {"a name of 41 characters", record({layout("a", json::array({panel("p")}), std::string(41, 'n'))}),
       "invalid input: template name must be 1-40 characters"},
      // The page counts UTF-16 units: 20 emoji fill the 40, 21 do not fit.
      {"a name of 20 emoji", record({layout("a", json::array({panel("p")}), times("😀", 20))}), ""},
      {"a name of 21 emoji", record({layout("a", json::array({panel("p")}), times("😀", 21))}),
       "invalid input: template name must be 1-40 characters"},
      {"a width of 0", record({with(layout("wide"), "width", 0)}),
       "invalid input: template wide has a malformed canvas size"},
      {"a negative height", record({with(layout("tall"), "height", -1)}),
       "invalid input: template tall has a malformed canvas size"},
      {"no panels", record({layout("a", json::array())}), "invalid input: template a must have 1-20 panels"},
      {"21 panels", record({layout("a", panels_21)}), "invalid input: template a must have 1-20 panels"},
      {"a panel without id", record({layout("a", {panel("")})}), "invalid input: template id must be 1-64 characters"},
      {"a panel of 65 points", record({layout("a", {panel("panel-1", points_65)})}),
       "invalid input: panel panel-1 must have 3-64 points"},
      {"a panel of 2 points", record({layout("a", {panel("panel-1", {{0, 0}, {1, 1}})})}),
       "invalid input: panel panel-1 must have 3-64 points"},
      {"a paper the editor does not know", record({with(layout("a"), "printPreset", "Letter")}),
       "invalid input: template a has an unknown print preset: Letter"},
      {"the first failing template wins", record({layout("a", json::array()), with(layout("b"), "width", 0)}),
       "invalid input: template a must have 1-20 panels"},
      {"a template without name", record({{{"id", "a"}, {"width", 1}, {"height", 1}, {"panels", json::array()}}}),
       "JSON error: missing field `name`"},
      {"a point that is not a pair", record({layout("a", {panel("p", {{0, 0, 0}, {1, 1}, {2, 2}})})}),
       "JSON error: invalid length 3, expected a tuple of size 2"},
      {"a text coordinate", record({layout("a", {panel("p", {{"0", 0}, {1, 1}, {2, 2}})})}),
       "JSON error: invalid type: string \"0\", expected f64"},
      {"templates that are not a list",
       {{"templates", "none"}},
       "JSON error: invalid type: string \"none\", expected a sequence"},
      {"a list instead of the record", json::array(),
       "JSON error: invalid type: sequence, expected struct CustomTemplates"},
  };
  // Each case compares the full text, so the wording and which template is named both matter.
  for (const auto& c : cases) EXPECT_EQ(check(c.record), c.expected) << c.what;
}

class CustomTemplatesCommands : public test_support::ConfigCommands {
 protected:
  // The prefix names this suite's scratch folder.
  CustomTemplatesCommands() : ConfigCommands("brindlework-templates") {}
  fs::path file() const { return folder() / "custom-templates.json"; }
};

TEST_F(CustomTemplatesCommands, MissingOrEmptyFilesReadAsAnEmptyList) {
  // A missing file reads as an empty list, and reading does not create the file.
  EXPECT_EQ(call("read_custom_templates").body, R"({"templates":[]})");
  EXPECT_FALSE(fs::exists(file()));
  // A record without a templates key also reads as empty.
  write_file(file(), "{}");
  EXPECT_EQ(call("read_custom_templates").body, R"({"templates":[]})");
}

TEST_F(CustomTemplatesCommands, WritesThePrettyRecordInKeyOrderWithDoublesAndReadsItBack) {
  // Keys are given out of order. The file comes out as id, name, width, height, panels,
  // printPreset, so the record type sets the order, not the input. The second template has no
  // printPreset and its entry leaves the key out.
  json first = {{"panels", {{{"points", {{0, 0}, {533.5, 0}, {533.5, 1491}}}, {"id", "panel-1"}}}},
                {"printPreset", "B5"},
                {"height", 1491},
                {"name", "見開き"},
                {"width", 1066},
                {"id", "user-1"}};
  // Whole-number sizes and coordinates are written back as doubles, such as 1066.0 and 1.0.
  json second = layout("user-2", {panel("panel-1", {{1, 2}, {3, 4}, {5, 6.25}})}, "No paper");
  // error_of gives "" for a resolved reply, so this asserts the write succeeded.
  ASSERT_EQ(error_of(call("write_custom_templates", {{"templates", record({first, second})}})), "");
  const std::string expected =
      "{\n"
      "  \"templates\": [\n"
      "    {\n"
      "      \"id\": \"user-1\",\n"
      "      \"name\": \"見開き\",\n"
      "      \"width\": 1066.0,\n"
      "      \"height\": 1491.0,\n"
      "      \"panels\": [\n"
      "        {\n"
      "          \"id\": \"panel-1\",\n"
      "          \"points\": [\n"
      "            [\n"
      "              0.0,\n"
      "              0.0\n"
      "            ],\n"
      "            [\n"
      "              533.5,\n"
      "              0.0\n"
      "            ],\n"
      "            [\n"
      "              533.5,\n"
      "              1491.0\n"
      "            ]\n"
      "          ]\n"
      "        }\n"
      "      ],\n"
      "      \"printPreset\": \"B5\"\n"
      "    },\n"
      "    {\n"
      "      \"id\": \"user-2\",\n"
      "      \"name\": \"No paper\",\n"
      "      \"width\": 1066.0,\n"
      "      \"height\": 1491.0,\n"
      "      \"panels\": [\n"
      "        {\n"
      "          \"id\": \"panel-1\",\n"
      "          \"points\": [\n"
      "            [\n"
      "              1.0,\n"
      "              2.0\n"
      "            ],\n"
      "            [\n"
      "              3.0,\n"
      "              4.0\n"
      "            ],\n"
      "            [\n"
      "              5.0,\n"
      "              6.25\n"
      "            ]\n"
      "          ]\n"
      "        }\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(read_file(file()), expected);
  // The reply carries the same record in compact form, keeping the doubles and the key order.
  EXPECT_EQ(call("read_custom_templates").body,
            R"({"templates":[{"id":"user-1","name":"見開き","width":1066.0,"height":1491.0,)"
            R"("panels":[{"id":"panel-1","points":[[0.0,0.0],[533.5,0.0],[533.5,1491.0]]}],"printPreset":"B5"},)"
            R"({"id":"user-2","name":"No paper","width":1066.0,"height":1491.0,)"
            R"("panels":[{"id":"panel-1","points":[[1.0,2.0],[3.0,4.0],[5.0,6.25]]}]}]})");
}

TEST_F(CustomTemplatesCommands, RefusedRecordsLeaveTheFileAlone) {
  // This first write creates the file that the refused writes below must not touch.
  ASSERT_EQ(error_of(call("write_custom_templates", {{"templates", record({layout("a")})}})), "");
  const std::string before = read_file(file());
  EXPECT_EQ(
      error_of(call("write_custom_templates", {{"templates", record({with(layout("a"), "printPreset", "Letter")})}})),
      "invalid input: template a has an unknown print preset: Letter");
  // An argument whose templates value is not a list fails while the arguments are decoded, and the
  // text names the `templates` argument.
  EXPECT_EQ(
      error_of(call("write_custom_templates", {{"templates", {{"templates", 3}}}})),
      "invalid args `templates` for command `write_custom_templates`: invalid type: integer `3`, expected a sequence");
  // Both refusals leave the file's bytes exactly as first written.
  EXPECT_EQ(read_file(file()), before);
  // No temporary file survives beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

// The loop covers three ways a file becomes unusable: JSON cut in half, a duplicate key the parser
// refuses, and valid JSON that fails validation.
TEST_F(CustomTemplatesCommands, AnUnusableFileIsKeptAsideByteForByteAndTheNextSaveStartsANewOne) {
  json list = json::array();
  for (int i = 0; i < 5; ++i) list.push_back(layout("user-" + std::to_string(i)));
  ASSERT_EQ(error_of(call("write_custom_templates", {{"templates", record(list)}})), "");
  const std::string saved = read_file(file());
  // Half the bytes of a pretty record leave the JSON unclosed, so parsing fails.
  const std::string truncated = saved.substr(0, saved.size() / 2);
  const std::string other_paper =
      R"({"templates": [{"id": "a", "name": "x", "width": 1, "height": 1, "printPreset": "Letter",)"
      R"( "panels": [{"id": "p", "points": [[0, 0], [1, 0], [1, 1]]}]}]})";
  for (const auto& [content, expected] : std::initializer_list<std::pair<std::string, std::string>>{
           {truncated, "JSON error: "},
           {R"({"templates": [], "templates": []})", "JSON error: "},
           {other_paper, "invalid input: template a has an unknown print preset: Letter"},
       }) {
    // Clears copies kept in the previous round, so each round finds exactly one.
    for (const auto& old : test_support::damaged_copies(folder(), "custom-templates.json")) fs::remove(old);
    write_file(file(), content);
    // Only the prefix is compared, because the JSON detail comes from the parser.
    EXPECT_EQ(error_of(call("read_custom_templates")).rfind(expected, 0), 0u) << content;
    const auto kept = test_support::damaged_copies(folder(), "custom-templates.json");
    ASSERT_EQ(kept.size(), 1u) << content;
    EXPECT_EQ(read_file(kept.front()), content);
    // The damaged file is moved, not copied: nothing remains at the original path.
    EXPECT_FALSE(fs::exists(file()));
    // The page reads again and starts empty; its next save leaves the kept copy as it is.
    EXPECT_EQ(call("read_custom_templates").body, R"({"templates":[]})");
    ASSERT_EQ(error_of(call("write_custom_templates", {{"templates", record({layout("new")})}})), "");
    // After the new save the kept copy is still byte-identical, so saving does not overwrite it.
    EXPECT_EQ(read_file(kept.front()), content);
  }
}

TEST_F(CustomTemplatesCommands, AFileThatCannotBeReachedStaysWhereItIs) {
  // Root ignores file modes, so the unreadable case cannot be made.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  ASSERT_EQ(error_of(call("write_custom_templates", {{"templates", record({layout("a")})}})), "");
  // Mode 0 takes away the owner's read permission, so the read fails with an I/O error rather than
  // a parse error.
  ASSERT_EQ(::chmod(file().c_str(), 0), 0);
  EXPECT_EQ(error_of(call("read_custom_templates")).rfind("I/O error: ", 0), 0u);
  // An I/O failure is not treated as damage: no copy is kept, and the file stays in place.
  EXPECT_TRUE(test_support::damaged_copies(folder(), "custom-templates.json").empty());
  ::chmod(file().c_str(), 0600);
}

}  // namespace
}  // namespace brindlework
