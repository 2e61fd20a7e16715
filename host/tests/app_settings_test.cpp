/*
 * Tests the read_app_settings and write_app_settings commands against a settings file in a scratch
 * folder, through a ConfigCommands fixture that sends a named command with JSON arguments and
 * returns its Reply. Reading without a file answers the defaults and creates nothing. Writing
 * fills missing keys with defaults, drops unknown ones and stores pretty JSON in key order. A file
 * that fails to parse or validate makes the read fail with an error text that starts with its
 * kind, and is moved aside as a damaged copy. A refused write leaves the disk untouched.
 */
#include "commands/settings/settings_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "config_commands.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::FakeApp;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// The compact body read_app_settings answers when there is no file. Its keys are in the same order
// as the written file, so tests compare whole strings.
constexpr const char* kDefaultsReply =
    R"({"theme":"light","canvasBackground":"light","canvasGrid":false,"defaultPaper":"B5","defaultGutterMm":5,)"
    R"("previewSpread":true,"previewLayout":"paged"})";

class AppSettingsCommands : public test_support::ConfigCommands {
 protected:
  AppSettingsCommands() : ConfigCommands("brindlework-settings") {}
  // folder() comes from ConfigCommands; every test reads and writes this one file inside it.
  fs::path file() const { return folder() / "app-settings.json"; }
};

TEST_F(AppSettingsCommands, WithoutAFileTheDefaultsAnswerAndNothingIsCreated) {
  Reply reply = call("read_app_settings");
  EXPECT_EQ(reply.outcome, Reply::Outcome::Resolved);
  EXPECT_EQ(reply.body, kDefaultsReply);
  // Not even the config folder under the scratch root appears, so a read with no file creates no
  // folders at all.
  EXPECT_FALSE(fs::exists(scratch_.path() / "config"));
}

TEST_F(AppSettingsCommands, TheFirstWriteCreatesTheFolderAndAPrettyFileInKeyOrder) {
  // Only two keys are sent. A "null" body is a successful reply that carries no value.
  Reply reply = call("write_app_settings", {{"settings", {{"canvasGrid", true}, {"defaultGutterMm", 3}}}});
  EXPECT_EQ(reply.body, "null");
  // Missing keys were stored with their defaults.
  EXPECT_EQ(read_file(file()),
            "{\n"
            "  \"theme\": \"light\",\n"
            "  \"canvasBackground\": \"light\",\n"
            "  \"canvasGrid\": true,\n"
            "  \"defaultPaper\": \"B5\",\n"
            "  \"defaultGutterMm\": 3,\n"
            "  \"previewSpread\": true,\n"
            "  \"previewLayout\": \"paged\"\n"
            "}\n");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);

  // Every key is set, most of them away from their defaults, so the round trip through write and
  // read is checked key by key.
  json all = {{"theme", "dark"},          {"canvasBackground", "system"}, {"canvasGrid", false},
              {"defaultPaper", "A4"},     {"defaultGutterMm", 5},         {"previewSpread", false},
              {"previewLayout", "scroll"}};
  EXPECT_EQ(call("write_app_settings", {{"settings", all}}).body, "null");
  EXPECT_EQ(call("read_app_settings").body,
            R"({"theme":"dark","canvasBackground":"system","canvasGrid":false,"defaultPaper":"A4",)"
            R"("defaultGutterMm":5,"previewSpread":false,"previewLayout":"scroll"})");
}

TEST_F(AppSettingsCommands, MissingKeysTakeTheirDefaultsAndUnknownKeysAreDroppedOnTheNextWrite) {
  // windowSize is not a settings key. The read ignores it instead of failing, and fills the other
  // keys with defaults.
  write_file(file(), R"({"canvasGrid": true, "windowSize": [800, 600]})");
  auto read = json::parse(call("read_app_settings").body);
  EXPECT_EQ(read["canvasGrid"], true);
  read["canvasGrid"] = false;
  // Once canvasGrid is put back, the answer equals the defaults exactly, so the unknown key was
  // not passed back.
  EXPECT_EQ(read.dump(), json::parse(kDefaultsReply).dump());

  call("write_app_settings", {{"settings", {{"canvasGrid", true}, {"windowSize", 1}}}});
  EXPECT_EQ(read_file(file()).find("windowSize"), std::string::npos);
}

TEST_F(AppSettingsCommands, AFileThatFailsMakesTheReadFailWithItsKind) {
  struct Case {
    const char* content;
    // Cases whose expected text ends in ": " only fix the error kind, because the parser's own
    // detail follows that prefix.
    const char* error;  // the whole text, or its prefix when ending in ": "
  };
  // The gutter value 4 fits a u8, so it passes parsing and fails the [3, 5] check as invalid
  // input. The values 300, -1, 5.0 and "5" fail earlier, as JSON errors. A byte that is not valid
  // UTF-8 is reported as an I/O error rather than a JSON error.
  const Case cases[] = {
      {R"({"defaultGutterMm": 4})", "invalid input: default gutter must be one of [3, 5] mm"},
      {R"({"defaultGutterMm": 300})", "JSON error: invalid value: integer `300`, expected u8"},
      {R"({"defaultGutterMm": -1})", "JSON error: invalid value: integer `-1`, expected u8"},
      {R"({"defaultGutterMm": 5.0})", "JSON error: invalid type: floating point `5.0`, expected u8"},
      {R"({"defaultGutterMm": "5"})", "JSON error: invalid type: string \"5\", expected u8"},
      {R"({"theme": "Light"})", "invalid input: unknown app theme Light"},
      {R"({"canvasBackground": "white"})", "invalid input: unknown canvas background white"},
      {R"({"defaultPaper": "b5"})", "invalid input: unknown default paper b5"},
      {R"({"previewLayout": "grid"})", "invalid input: unknown preview layout grid"},
      // The first failing check in key order wins.
      {R"({"previewLayout": "grid", "defaultPaper": "A3", "theme": "blue"})", "invalid input: unknown app theme blue"},
      {R"({"canvasGrid": null})", "JSON error: invalid type: null, expected a boolean"},
      {R"({"theme": 1})", "JSON error: invalid type: integer `1`, expected a string"},
      {R"([])", "JSON error: invalid type: sequence, expected struct AppSettings"},
      {R"({"theme": "dark", "theme": "light"})", "JSON error: "},
      {R"({"theme": )", "JSON error: "},
      {"", "JSON error: "},
      {"{\"theme\": \"\xff\"}", "I/O error: "},
  };
  for (const auto& c : cases) {
    write_file(file(), c.content);
    const std::string expected = c.error;
    const std::string error = error_of(call("read_app_settings"));
    if (expected.ends_with(": ")) {
      // rfind(expected, 0) == 0 holds only when the error starts with expected.
      EXPECT_EQ(error.rfind(expected, 0), 0u) << c.content << " -> " << error;
    } else {
      EXPECT_EQ(error, expected) << c.content;
    }
  }
}

TEST_F(AppSettingsCommands, AFolderInPlaceOfTheFileIsAnIoErrorForBothCommands) {
  // A directory sits where the file should be. A write cannot replace it, and the directory must
  // still be there afterwards.
  fs::create_directories(file());
  EXPECT_EQ(error_of(call("write_app_settings", {{"settings", json::object()}})).rfind("I/O error: ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(file()));
  // Reading refuses it as not a file we wrote and moves it aside; then writing works.
  EXPECT_EQ(error_of(call("read_app_settings")).rfind("I/O error: ", 0), 0u);
  EXPECT_EQ(test_support::damaged_copies(folder(), "app-settings.json").size(), 1u);
  EXPECT_EQ(call("write_app_settings", {{"settings", json::object()}}).body, "null");
}

TEST_F(AppSettingsCommands, ADamagedFileIsKeptAsideAndTheNextReadAnswersTheDefaults) {
  // Dropping the last 9 characters removes :"scroll", so the truncated text ends at the key
  // "previewLayout" with no value and no closing brace.
  const std::string six_of_seven =
      R"({"theme":"dark","canvasBackground":"beige","canvasGrid":true,"defaultPaper":"A4","defaultGutterMm":3,)"
      R"("previewSpread":false,"previewLayout":"scroll")";
  struct Case {
    const char* name;
    std::string content;
    const char* error_start;
  };
  const Case cases[] = {
      {"truncated", six_of_seven.substr(0, six_of_seven.size() - 9), "JSON error: "},
      {"invalid UTF-8", "{\"theme\": \"\xff\"}", "I/O error: stream did not contain valid UTF-8"},
      {"wrong type", R"({"canvasGrid": "yes"})", "JSON error: invalid type"},
      {"value outside its list", R"({"defaultGutterMm": 4})", "invalid input: default gutter"},
      {"too large", "{\"theme\":\"dark\"" + std::string(2 << 20, ' ') + "}", "I/O error: file is too large"},
  };
  for (const auto& c : cases) {
    // Starting each case from an empty folder lets damaged_copies find exactly this case's copy.
    fs::remove_all(folder());
    write_file(file(), c.content);
    EXPECT_EQ(error_of(call("read_app_settings")).rfind(c.error_start, 0), 0u) << c.name;
    const auto kept = test_support::damaged_copies(folder(), "app-settings.json");
    ASSERT_EQ(kept.size(), 1u) << c.name;
    // The copy keeps the exact bytes that failed, and the original path is left free for the next
    // write.
    EXPECT_EQ(read_file(kept.front()), c.content) << c.name;
    EXPECT_FALSE(fs::exists(file())) << c.name;
    // The page then starts from the defaults, and its next change writes a new file beside the copy.
    EXPECT_EQ(call("read_app_settings").body, kDefaultsReply) << c.name;
    EXPECT_EQ(call("write_app_settings", {{"settings", {{"canvasGrid", true}}}}).body, "null");
    // The new write goes to the usual path and leaves the damaged copy as it was.
    EXPECT_EQ(read_file(kept.front()), c.content) << c.name;
  }
}

TEST_F(AppSettingsCommands, ARefusedRecordWritesNothing) {
  // "old" is not valid JSON. It surviving a refused write shows that validation runs before
  // anything touches the file.
  write_file(file(), "old");
  EXPECT_EQ(error_of(call("write_app_settings", {{"settings", {{"theme", "Dark"}}}})),
            "invalid input: unknown app theme Dark");
  EXPECT_EQ(read_file(file()), "old");

  // Wrongly typed values are refused before the command runs, in the bridge's own words.
  EXPECT_EQ(error_of(call("write_app_settings", {{"settings", {{"defaultGutterMm", "3"}}}})),
            "invalid args `settings` for command `write_app_settings`: invalid type: string \"3\", expected u8");
  EXPECT_EQ(error_of(call("write_app_settings", {{"settings", "dark"}})),
            "invalid args `settings` for command `write_app_settings`: invalid type: string \"dark\", expected struct "
            "AppSettings");
  EXPECT_EQ(read_file(file()), "old");

  // Nor does it create the folder.
  fs::remove_all(folder());
  // A gutter of 4 is refused by validation, and the folder removed just before must not be
  // re-created.
  call("write_app_settings", {{"settings", {{"defaultGutterMm", 4}}}});
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(AppSettingsCommands, AGoodWriteReplacesABadFile) {
  // The bad file is not read or merged. The write stores the sent keys plus defaults, so theme
  // comes back as "light", not "Light".
  write_file(file(), R"({"theme": "Light", "canvasGrid": )");
  EXPECT_EQ(call("write_app_settings", {{"settings", {{"canvasBackground", "beige"}}}}).body, "null");
  auto read = json::parse(call("read_app_settings").body);
  EXPECT_EQ(read["canvasBackground"], "beige");
  EXPECT_EQ(read["theme"], "light");
}

TEST(AppSettingsFolder, AFolderThatCannotBeFoundIsPassedOn) {
  // A FakeApp built with no arguments. Both commands return an InvalidInput error whose detail
  // mentions the home folder.
  FakeApp homeless;
  for (const auto& error : {read_app_settings(homeless).error(), write_app_settings(homeless, {}).error()}) {
    EXPECT_EQ(error.kind, ErrorKind::InvalidInput);
    EXPECT_NE(error.detail.find("home folder"), std::string::npos);
  }
}

}  // namespace
}  // namespace brindlework
