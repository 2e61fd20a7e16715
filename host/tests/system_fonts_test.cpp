/*
 * Tests how a display name is picked for each font family and how the family list is built.
 * choose_family_name picks a name from a family's names by the locale. It prefers the locale's
 * language and region, then English, then the first readable name, and skips names it cannot read.
 * family_name_list applies this to every family and sorts the results in byte order. It drops
 * duplicates and families with no readable name. user_locale takes the locale from the
 * environment, and list_system_fonts reads the machine's installed fonts.
 */
#include "commands/fonts/system_fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "test_support.hpp"

namespace brindlework {
namespace {

using test_support::FakeApp;

TEST(SystemFontNames, ChoosesTheLocaleLanguageThenEnglishThenTheFirstName) {
  const FamilyNames chinese = {{"Ming", ""}, {"Ming English", "en"}, {"明體", "zh-tw"}, {"明体", "zh-cn"}};
  // With no local match, en-us is chosen over both en-gb and plain en, as the "english region
  // order" case shows.
  const FamilyNames english_regions = {{"Colour Sans", "en-gb"}, {"Color Sans", "en-us"}, {"Plain Sans", "en"}};
  struct Case {
    const char* what;
    FamilyNames names;
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {"japanese locale", {{"Gothic", "en"}, {"ゴシック", "ja"}}, "ja_JP.UTF-8", "ゴシック"},
      // fontconfig lists the family and its style-bearing legacy name, both in English: the first is taken.
      {"first of equal matches", {{"DejaVu Sans", "en"}, {"DejaVu Sans Light", "en"}}, "en_US.UTF-8", "DejaVu Sans"},
      {"language only, modifier", {{"Gothic", "en"}, {"ゴシック", "ja"}}, "ja@cjknarrow", "ゴシック"},
      {"region picks among names", chinese, "zh_TW.UTF-8", "明體"},
      {"other region", chinese, "zh_CN.UTF-8", "明体"},
      {"same language, unknown region beats english", chinese, "zh_HK.UTF-8", "明體"},
      {"case of the tag", {{"Gothic", "EN"}, {"ゴシック", "JA"}}, "ja_JP", "ゴシック"},
      {"no match falls back to english", {{"ゴシック", "ja"}, {"Gothic", "en"}}, "de_DE.UTF-8", "Gothic"},
      {"english region order", english_regions, "fr_FR", "Color Sans"},
      {"portable locale", {{"ゴシック", "ja"}, {"Gothic", "en"}}, "C.UTF-8", "Gothic"},
      {"no locale", {{"ゴシック", "ja"}, {"Gothic", "en"}}, "", "Gothic"},
      {"no english either: the first", {{"Mincho", "ja"}, {"明朝", "ja"}}, "ko_KR", "Mincho"},
      {"untagged", {{"Only", ""}}, "ja_JP", "Only"},
      {"unreadable names passed over", {{"\xff\xfe", "ja"}, {"Gothic", "de"}}, "ja_JP", "Gothic"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_family_name(c.names, c.locale), std::optional<std::string>(c.expected)) << c.what;
  }
  // With no names at all, or none that can be read, there is no answer rather than an empty
  // string.
  EXPECT_EQ(choose_family_name({}, "ja_JP"), std::nullopt);
  EXPECT_EQ(choose_family_name({{"\xc0\xaf", "en"}, {"\xed\xa0\x80", ""}}, "ja_JP"), std::nullopt);
}

TEST(SystemFontNames, ListIsInByteOrderWithEachNameOnceAndUnreadableFamiliesLeftOut) {
  const std::vector<FamilyNames> families = {
      {{"zeta", "en"}},
      {{"ゴシック", "ja"}, {"Gothic", "en"}},
      {{"ゴシック", "ja"}, {"Gothic B", "en"}},  // another family with the same local name
      {{"\xe3\x81", "en"}},                      // cut off in the middle of a character
      {},
      {{"Zeta", "en"}},
      {{"Émile", "en"}},
  };
  // In byte order, "Zeta" sorts before "zeta" because capitals have lower codes, and both come
  // before the multibyte names. The two families that share ゴシック give it once, and the cut-off and
  // empty families are left out.
  EXPECT_EQ(family_name_list(families, "ja_JP.UTF-8"), (std::vector<std::string>{"Zeta", "zeta", "Émile", "ゴシック"}));
  // Under an English locale, those two families give two distinct names, so both appear.
  EXPECT_EQ(family_name_list(families, "en_US.UTF-8"),
            (std::vector<std::string>{"Gothic", "Gothic B", "Zeta", "zeta", "Émile"}));
  EXPECT_TRUE(family_name_list({}, "ja_JP").empty());
}

TEST(SystemFontNames, LocaleComesFromLcAllThenLcMessagesThenLang) {
  FakeApp app;
  EXPECT_EQ(user_locale(app), "");
  app.env["LANG"] = "en_US.UTF-8";
  // LANG is used only when the variables above it are unset or empty.
  EXPECT_EQ(user_locale(app), "en_US.UTF-8");
  app.env["LC_MESSAGES"] = "ja_JP.UTF-8";
  EXPECT_EQ(user_locale(app), "ja_JP.UTF-8");
  app.env["LC_ALL"] = "";  // set but empty counts as unset
  EXPECT_EQ(user_locale(app), "ja_JP.UTF-8");
  app.env["LC_ALL"] = "zh_TW.UTF-8";
  EXPECT_EQ(user_locale(app), "zh_TW.UTF-8");
}

TEST(SystemFonts, TheInstalledFamiliesAnswerSortedAndUnique) {
  // A bare machine may have no fonts at all; the answer is still a list.
  AppHandle app;
  // A plain AppHandle is used, so this reads the real installed fonts.
  auto fonts = list_system_fonts(app);
  ASSERT_TRUE(fonts) << fonts.error().text();
  EXPECT_TRUE(std::is_sorted(fonts->begin(), fonts->end()));
  // Building a set from the list shows that no name appears twice.
  EXPECT_EQ(std::set<std::string>(fonts->begin(), fonts->end()).size(), fonts->size());
  // Calling again reads the folders afresh and frees what the first call took.
  ASSERT_TRUE(list_system_fonts(app));
}

}  // namespace
}  // namespace brindlework
