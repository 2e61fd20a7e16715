/*
 * Checks how command-line arguments become project paths to open and how those paths are handed
 * out from a lock-guarded holder. Collection keeps each argument that is valid UTF-8 and passes
 * has_project_extension, in order, unchanged and with duplicates. Taking returns the paths once,
 * then an empty list, and reports an error once the lock is poisoned.
 */
#include "lib/pending_open_paths.hpp"

#include <gtest/gtest.h>

namespace brindlework {
namespace {

// The repeated path stays twice, with its backslashes and upper case as given.
TEST(CollectPendingOpenPaths, KeepsProjectFilesInOrderAndVerbatim) {
  EXPECT_EQ(collect_pending_open_paths(
                {"brindlework", "--flag", "C:\\work\\ep1.TVK", "notes.txt", "D:/x/ep2.tvk", "C:\\work\\ep1.TVK"}),
            (std::vector<std::string>{"C:\\work\\ep1.TVK", "D:/x/ep2.tvk", "C:\\work\\ep1.TVK"}));
  EXPECT_TRUE(collect_pending_open_paths({"brindlework"}).empty());
}

TEST(CollectPendingOpenPaths, FileNameRule) {
  struct Case {
    const char* argument;
    bool kept;
  };
  // These cases set out the rule: the last path part, trailing separators aside, ends in .tvk in
  // any case after a non-empty stem, so "C:.tvk" and "dir\\.tvk" fail while "name..tvk" passes
  // with the stem "name.".
  const Case cases[] = {
      {"a.tvk", true},     {"A.TVK", true},      {"b.Tvk", true},          {"name..tvk", true},     {"dir.tvk\\", true},
      {"dir.tvk/", true},  {"C:name.tvk", true}, {"/home/u/ep.tvk", true}, {"sub\\x.tvk", true},    {".tvk", false},
      {"..", false},       {"name.", false},     {"a.tvk.bak", false},     {"a.tvkk", false},       {"a.tvkx", false},
      {"a.tv", false},     {"C:.tvk", false},    {"dir\\.tvk", false},     {"--automation", false}, {"", false},
      {"x.tvk\\\\", true}, {"tvk", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(has_project_extension(c.argument), c.kept) << c.argument;
  }
}

TEST(CollectPendingOpenPaths, SkipsArgumentsThatAreNotText) {
  // A 0xff byte never occurs in UTF-8, so the extension alone does not keep this argument.
  const std::string invalid = std::string("bad\xff") + ".tvk";
  const std::string surrogate = "\xed\xa0\x80.tvk";  // an encoded UTF-16 surrogate is not text either
  EXPECT_EQ(collect_pending_open_paths({"brindlework", invalid, surrogate, "ok.tvk", "日本語.tvk"}),
            (std::vector<std::string>{"ok.tvk", "日本語.tvk"}));
}

TEST(TakePendingOpenPaths, HandsThePathsOutOnce) {
  PendingOpenPaths state({"a.tvk", "b.tvk"});
  auto first = take_pending_open_paths(state);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (std::vector<std::string>{"a.tvk", "b.tvk"}));
  auto second = take_pending_open_paths(state);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->empty());
}

TEST(TakePendingOpenPaths, PoisonedStateIsAnError) {
  PendingOpenPaths state({"a.tvk"});
  state.paths.poison_for_testing();
  auto result = take_pending_open_paths(state);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "invalid input: pending file state is unavailable");
}

TEST(TakePendingOpenPaths, FailureWhileHoldingTheLockPoisonsIt) {
  PendingOpenPaths state({"a.tvk"});
  try {
    auto guard = state.paths.lock();
    // Leaving the scope by an exception while the guard is held is what leaves the lock poisoned.
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(state.paths.is_poisoned());
}

}  // namespace
}  // namespace brindlework
