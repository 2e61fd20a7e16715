// Error texts quote at most the first 200 characters of a value they refuse, so a huge value costs a
// short message; the fixed part the page matches stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "commands/project_session/export_file_names.hpp"
#include "config_commands.hpp"
#include "lib/relative_path.hpp"

namespace brindlework {
namespace {

// kEllipsis is the marker that clipped error texts end with, right after the kept characters; the
// tests compare it byte for byte rather than as one character.
const std::string kEllipsis = "\xE2\x80\xA6";

// Gets call and error_of from test_support::ConfigCommands; the constructor only passes that base
// the name "brindlework-error-quotes".
class ErrorQuotes : public test_support::ConfigCommands {
 protected:
  ErrorQuotes() : ConfigCommands("brindlework-error-quotes") {}
};

TEST_F(ErrorQuotes, ATwoHundredMegabyteValueComesBackAsItsFirstTwoHundredCharacters) {
  // With 200,000,000 characters, the expected text is the 33-character prefix, 200 'x' and
  // kEllipsis, so the message stays near 236 bytes whatever the value's size.
  std::string huge(200'000'000, 'x');
  Reply reply = call("write_app_settings", {{"settings", {{"theme", std::move(huge)}}}});
  const std::string error = error_of(reply);
  EXPECT_EQ(error, "invalid input: unknown app theme " + std::string(200, 'x') + kEllipsis);
}

TEST_F(ErrorQuotes, EveryKindOfRefusedValueIsClipped) {
  // The trailing "/.." makes check_entry_path refuse the name, and the 100,000 dots make it long
  // enough to clip.
  const std::string long_name = "a/" + std::string(100'000, '.') + "/..";
  const std::string kana(1'000, 'k');
  struct Case {
    const char* name;
    std::string error;
    std::string expected_start;
  };
  // Each case's error comes from a different code path. The expected starts end a few characters
  // into the quoted value, so they hold whether or not clipping happens at that point.
  const Case cases[] = {
      {"unsafe entry path", check_entry_path(long_name).error().text(), "invalid archive: unsafe entry path: a/..."},
      {"export file name", check_export_file_name(std::string(100'000, 'n') + "/").error().text(),
       "invalid input: export file name must not contain a path: nnn"},
      {"unknown command", command_not_found_text(std::string(100'000, 'c')), "Command ccc"},
      {"argument of the wrong type",
       error_of(call("install_pack_from_zip", {{"zipPath", "x.zip"}, {"replaceExisting", kana}})),
       "invalid args `replaceExisting` for command `install_pack_from_zip`: invalid type: string \"kkk"},
      {"hidden preset key", error_of(call("write_user_presets", {{"presets", {{"hiddenPackPresetKeys", {kana}}}}})),
       "invalid input: hidden pack preset key \"kkk"},
  };
  for (const auto& c : cases) {
    // An rfind at position 0 only tests for a prefix, so the clipped tail is left to the size
    // check.
    EXPECT_EQ(c.error.rfind(c.expected_start, 0), 0u) << c.name << ": " << c.error;
    // The 400 bytes allow for a prefix, 200 quoted characters and the marker; any of these values
    // left unclipped would be at least 1,000 characters long.
    EXPECT_LT(c.error.size(), 400u) << c.name;
  }
  // Only the first case is checked for the marker; the others are held only by their length.
  EXPECT_NE(cases[0].error.find(kEllipsis), std::string::npos);
}

}  // namespace
}  // namespace brindlework
