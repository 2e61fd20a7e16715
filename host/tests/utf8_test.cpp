/*
 * Tests `clip_for_message`. Text of up to 200 characters is returned unchanged. Longer text is cut
 * to 200 whole UTF-8 characters and a three-byte mark is appended.
 */
#include "lib/utf8.hpp"

#include <string>

#include <gtest/gtest.h>

namespace brindlework {
namespace {

TEST(ClipForMessage, KeepsShortTextsAndCutsLongOnesOnACharacterBoundary) {
  const std::string a200(200, 'a');
  const std::string kana = "\xE3\x81\x82";  // one character, three bytes
  std::string kana201;
  for (int i = 0; i < 201; ++i) kana201 += kana;
  // The first 600 bytes are the first 200 three-byte characters, so the limit counts characters,
  // not bytes.
  std::string kana200 = kana201.substr(0, 600);
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // In the straddling case, 199 `a` plus two kana make 201 characters. The cut keeps 199 `a` and
  // one kana, 200 characters, and never splits a character.
  const Case cases[] = {
      {"empty", "", ""},
      {"exactly the limit", a200, a200},
      {"one past the limit", a200 + "b", a200 + "\xE2\x80\xA6"},
      {"multi-byte characters", kana201, kana200 + "\xE2\x80\xA6"},
      {"a multi-byte character straddling the limit", std::string(199, 'a') + kana + kana,
       std::string(199, 'a') + kana + "\xE2\x80\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(clip_for_message(c.text), c.expected) << c.name;
  // A 200-million-byte input still yields 200 bytes plus the 3-byte mark.
  EXPECT_EQ(clip_for_message(std::string(200'000'000, 'x')).size(), 200u + 3u);
}

}  // namespace
}  // namespace brindlework
