/*
 * Checks two path validators against one table: is_safe_relative_path accepts only plain relative
 * names, while check_entry_path also lets through empty and "." components such as folder entries
 * but refuses the same escapes, absolute forms, backslashes, drive prefixes and NUL bytes, failing
 * as InvalidArchive with the path in its detail.
 */
#include "lib/relative_path.hpp"

#include <string>

#include <gtest/gtest.h>

namespace brindlework {
namespace {

using namespace std::string_literals;

struct PathCase {
  std::string path;
  bool safe_relative;  // is_safe_relative_path
  bool entry_ok;       // check_entry_path
};

TEST(RelativePath, TableOfNames) {
  // A drive prefix is one letter and a colon at the very start, so "ab:c/d.png" passes while
  // "a:b/c.png" and "c:name.png" do not; the s suffix keeps embedded NULs inside the std::string.
  const PathCase cases[] = {
      {"project.json", true, true},
      {"pages/page-1/background.png", true, true},
      {"uploads/\xE7\xAC\xAC\xE4\xB8\x80.png", true, true},
      {"ab:c/d.png", true, true},  // a colon past the second character is no drive
      {"x/C:/y", true, true},      // drives only matter in the first component
      {"..a/b..", true, true},
      {"pages/", false, true},  // folder entry
      {"pages//a.png", false, true},
      {"pages/./a.png", false, true},
      {"pages/a.png/.", false, true},
      {"", false, false},
      {"/etc/passwd", false, false},
      {"//server/share", false, false},
      {"..", false, false},
      {"../a.png", false, false},
      {"pages/../../a.png", false, false},
      {"pages/..", false, false},
      {".", false, false},
      {"./a.png", false, false},
      {"pages\\a.png", false, false},
      {"..\\a.png", false, false},
      {"C:", false, false},
      {"C:/Windows/x", false, false},
      {"c:name.png", false, false},
      {"Z:x/y", false, false},
      {"a:b/c.png", false, false},
      {"pages/a\0.png"s, false, false},
      {"\0"s, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_safe_relative_path(c.path), c.safe_relative) << '"' << c.path << '"';
    auto checked = check_entry_path(c.path);
    EXPECT_EQ(static_cast<bool>(checked), c.entry_ok) << '"' << c.path << '"';
    if (!checked) {
      EXPECT_EQ(checked.error().kind, ErrorKind::InvalidArchive);
      // The detail repeats the whole path, any NUL byte included.
      EXPECT_EQ(checked.error().detail, "unsafe entry path: " + c.path);
    }
  }
}

}  // namespace
}  // namespace brindlework
