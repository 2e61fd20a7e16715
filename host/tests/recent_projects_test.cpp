/*
 * Tests the recent-projects store: recording a project file, listing, forgetting one entry and
 * clearing, all against one JSON list file under the config home. The RecentProjects fixture
 * points XDG_CONFIG_HOME and HOME into one scratch folder, so every call in a test reads and
 * writes the same list, and its helpers create project files, record them at a chosen millisecond
 * time and read the stored list back directly. The tests pin the file's pretty layout,
 * newest-first order, the twelve-entry cap, case-insensitive matching, the handling of damaged or
 * unreadable files, and the replies given through the command table.
 */
#include "commands/recent_projects/recent_projects.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/app_state.hpp"
#include "lib/command_call.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/folders.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test_support::FakeApp;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// A negative count gives a time before the epoch, which one test uses to check refusal.
std::chrono::system_clock::time_point at_ms(std::int64_t ms) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

// A config home and a projects folder inside one scratch folder.
class RecentProjects : public ::testing::Test {
 protected:
  RecentProjects() {
    // Both variables point inside the scratch folder; the test that clears env shows that with
    // neither set the app-data lookup fails.
    app.env = {{"XDG_CONFIG_HOME", (scratch.path() / "config").string()}, {"HOME", scratch.path().string()}};
  }

  // Tests read this path directly to check what the commands wrote, so it must match where the
  // store keeps its list.
  fs::path list_file() const { return scratch.path() / "config" / "org.brindlework.editor" / "recent-projects.json"; }
  fs::path project(const std::string& name) {
    fs::path path = scratch.path() / "projects" / name;
    // The content is arbitrary; callers only need an existing regular file under the given name.
    write_file(path, "tvk");
    return path;
  }
  void record(const fs::path& path, std::int64_t ms) {
    auto status = record_recent_project(app, path.string(), at_ms(ms));
    // ASSERT_TRUE in a helper returns only from the helper on failure, not from the calling test.
    ASSERT_TRUE(status) << status.error().text();
  }
  std::vector<RecentProject> stored() {
    auto list = read_recent_projects(list_file());
    EXPECT_TRUE(list) << list.error().text();
    // On a read failure the EXPECT records it and an empty list is returned so the caller can go
    // on.
    return list ? *list : std::vector<RecentProject>{};
  }
  std::string entry_json(const fs::path& path, std::uint64_t ms) {
    // Compact entries let tests write hand-made list files that differ from the pretty form the
    // code writes itself.
    return json{{"path", path.string()}, {"name", path.filename().string()}, {"lastOpenedAt", ms}}.dump();
  }

  ScratchDir scratch{"brindlework-recent"};
  FakeApp app;
};

TEST_F(RecentProjects, RecordWritesThePrettyListNewestFirst) {
  fs::path a = project("a.tvk");
  fs::path b = project("B.TVK");
  record(a, 1000);
  record(b, 2500);
  // b was recorded later, 2500 against 1000, so it comes first; the file uses two-space
  // indentation and ends with a newline.
  EXPECT_EQ(read_file(list_file()),
            "[\n"
            "  {\n"
            "    \"path\": \"" +
                b.string() +
                "\",\n"
                "    \"name\": \"B.TVK\",\n"
                "    \"lastOpenedAt\": 2500\n"
                "  },\n"
                "  {\n"
                "    \"path\": \"" +
                a.string() +
                "\",\n"
                "    \"name\": \"a.tvk\",\n"
                "    \"lastOpenedAt\": 1000\n"
                "  }\n"
                "]\n");
  // Only the list itself is left in the folder: no temporary file stays behind.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(list_file().parent_path())) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{list_file()});
}

TEST_F(RecentProjects, RecordStoresTheResolvedPathAndTheTimeInWholeMilliseconds) {
  fs::path real = project("real.tvk");
  fs::create_directories(scratch.path() / "links");
  fs::create_symlink(real, scratch.path() / "links" / "shortcut.dat");
  // 1 234 999 microseconds is truncated to 1234 whole milliseconds, not rounded to 1235; the
  // link's own name shortcut.dat is not kept, since path and name both come from the file it
  // points to.
  auto status = record_recent_project(app, (scratch.path() / "links" / "shortcut.dat").string(),
                                      at_ms(0) + std::chrono::microseconds(1'234'999));
  ASSERT_TRUE(status) << status.error().text();
  EXPECT_EQ(stored(), (std::vector<RecentProject>{{fs::canonical(real).string(), "real.tvk", 1234}}));

  // A relative spelling with "..": the canonical absolute path is stored.
  fs::path other = project("other.tvk");
  record(scratch.path() / "links" / ".." / "projects" / "other.tvk", 2000);
  EXPECT_EQ(stored().front().path, fs::canonical(other).string());
}

TEST_F(RecentProjects, RecordingTheSameProjectInAnotherLetterCaseLeavesOneNewerEntry) {
  fs::path folder = scratch.path() / "Projects";
  write_file(folder / "Story.tvk", "tvk");
  record(folder / "Story.tvk", 100);
  // The stored path differs from the resolved one only by ASCII case: one entry, the newer time.
  fs::path shouted = scratch.path() / "PROJECTS" / "STORY.TVK";
  write_file(shouted, "tvk");
  // Matching is by text ignoring ASCII case, so the entries collapse even where the two spellings
  // name two distinct files, and the stored path takes the newer spelling.
  record(shouted, 200);
  auto list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, fs::canonical(shouted).string());
  EXPECT_EQ(list[0].last_opened_at, 200u);
}

TEST_F(RecentProjects, TheThirteenthRecordDropsTheOldest) {
  std::vector<fs::path> paths;
  // Times 1000 to 1012 rise with the index, so the cap of twelve drops paths[0] at 1000, leaving
  // paths[12] first and paths[1] last.
  for (int i = 0; i < 13; ++i) {
    paths.push_back(project("p" + std::to_string(i) + ".tvk"));
    record(paths.back(), 1000 + i);
  }
  auto list = stored();
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front().path, paths[12].string());
  EXPECT_EQ(list.back().path, paths[1].string());
}

TEST_F(RecentProjects, RecordRefusesWhatIsNotAnExistingProjectFile) {
  fs::create_directories(scratch.path() / "projects" / "folder.tvk");
  fs::path data = project("b.dat");
  fs::create_symlink(data, scratch.path() / "projects" / "a.tvk");
  project("notes.txt");
  project(".tvk");
  const std::string not_project = "invalid input: recent project must be an existing .tvk file";
  struct Case {
    std::string name;
    std::string text;  // exact text, or the prefix when it ends with ": "
  };
  // A missing file fails as an I/O error whose system text varies, so only its prefix is compared;
  // every other case exists but is refused for its kind or extension.
  const Case cases[] = {
      {"missing.tvk", "I/O error: "}, {"notes.txt", not_project},
      {"folder.tvk", not_project},    {"a.tvk", not_project},  // the extension counts after the link is followed
      {".tvk", not_project},                                   // a leading dot starts no extension
  };
  for (const auto& c : cases) {
    auto status = record_recent_project(app, (scratch.path() / "projects" / c.name).string(), at_ms(1));
    ASSERT_FALSE(status) << c.name;
    if (c.text.ends_with(": ")) {
      EXPECT_TRUE(status.error().text().starts_with(c.text)) << c.name << ": " << status.error().text();
    } else {
      EXPECT_EQ(status.error().text(), c.text) << c.name;
    }
  }
  // None of the refused calls leaves a list file behind.
  EXPECT_FALSE(fs::exists(list_file()));
}

TEST_F(RecentProjects, RecordRefusesAClockBeforeTheEpoch) {
  // One millisecond before the epoch has no unsigned millisecond value to store, so the call fails
  // as invalid input and writes nothing.
  auto status = record_recent_project(app, project("a.tvk").string(), at_ms(-1));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, ErrorKind::InvalidInput);
  EXPECT_FALSE(fs::exists(list_file()));
}

TEST_F(RecentProjects, FileNamesThatAreNotUtf8) {
  // A folder name that is not UTF-8 is stored with U+FFFD in its place.
  fs::path odd_folder = scratch.path() / "projects" / "caf\xE9";
  write_file(odd_folder / "a.tvk", "tvk");
  record(odd_folder / "a.tvk", 1);
  auto list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, (scratch.path() / "projects" / "caf\xEF\xBF\xBD" / "a.tvk").string());
  EXPECT_EQ(list[0].name, "a.tvk");

  // A file name that is not UTF-8 is refused.
  fs::path odd_name = project("\xFF\xFE.tvk");
  auto status = record_recent_project(app, odd_name.string(), at_ms(2));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().text(), "invalid input: project file name must be UTF-8");
}

TEST_F(RecentProjects, ListDropsVanishedProjectsAndRewritesTheFile) {
  fs::path kept = project("kept.tvk");
  fs::path gone = project("gone.tvk");
  fs::path renamed = project("renamed.tvk");
  record(kept, 1);
  record(gone, 2);
  record(renamed, 3);
  fs::remove(gone);
  fs::rename(renamed, scratch.path() / "projects" / "renamed.txt");

  // Listing checks each entry again: the removed file and the one renamed away from .tvk both drop
  // out, and the shorter list is written back.
  auto list = list_recent_projects(app);
  ASSERT_TRUE(list) << list.error().text();
  const std::vector<RecentProject> expected{{kept.string(), "kept.tvk", 1}};
  EXPECT_EQ(*list, expected);
  EXPECT_EQ(stored(), expected);
}

TEST_F(RecentProjects, ListSortsStableButRewritesOnlyWhenTheCountChanged) {
  fs::path a = project("a.tvk");
  fs::path b = project("b.tvk");
  fs::path c = project("c.tvk");
  // Compact and out of order, as a hand edit might leave it; a and b share a time.
  const std::string text = "[" + entry_json(a, 5) + "," + entry_json(b, 5) + "," + entry_json(c, 9) + "]";
  write_file(list_file(), text);

  // Entries come back newest first and a and b tie at 5 but keep their file order, so the sort is
  // stable: c, a, b. The count is unchanged, so the compact hand-written text stays byte for byte.
  auto list = list_recent_projects(app);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].path, c.string());
  EXPECT_EQ((*list)[1].path, a.string());
  EXPECT_EQ((*list)[2].path, b.string());
  EXPECT_EQ(read_file(list_file()), text);

  // Without the file the list is empty and nothing is created.
  fs::remove(list_file());
  list = list_recent_projects(app);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());
  EXPECT_FALSE(fs::exists(list_file()));
}

TEST_F(RecentProjects, ForgetMatchesTheLiteralPathIgnoringAsciiCaseAndAlwaysRewrites) {
  fs::path a = project("a.tvk");
  fs::path b = project("b.tvk");
  write_file(list_file(), "[" + entry_json(a, 1) + "," + entry_json(b, 2) + "]");

  // Not in the list: still written back, pretty-printed.
  ASSERT_TRUE(forget_recent_project(app, "/nowhere/x.tvk"));
  const std::string pretty = read_file(list_file());
  // The expected text is the code's own serializer with two-space indentation and a trailing
  // newline, the layout record writes.
  EXPECT_EQ(pretty, recent_projects_to_json({{a.string(), "a.tvk", 1}, {b.string(), "b.tvk", 2}}).dump(2) + "\n");

  std::string upper = a.string();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Uppercasing the whole stored path, folders included, still matches a's entry and removes it.
  ASSERT_TRUE(forget_recent_project(app, upper));
  EXPECT_EQ(stored(), (std::vector<RecentProject>{{b.string(), "b.tvk", 2}}));

  // Taken literally: a spelling that resolves to b but is not its text removes nothing.
  ASSERT_TRUE(forget_recent_project(app, (scratch.path() / "projects" / "." / "b.tvk").string()));
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(RecentProjects, AMalformedFileIsKeptAsideAndTheListStartsEmpty) {
  fs::path a = project("a.tvk");
  // {} is valid JSON but not an array, so it is refused like any damaged file: a copy holding the
  // original text is set aside and the list reads as empty.
  write_file(list_file(), "{}");
  auto listed = list_recent_projects(app);
  ASSERT_TRUE(listed) << listed.error().text();
  EXPECT_TRUE(listed->empty());
  const auto kept = test_support::damaged_copies(list_file().parent_path(), "recent-projects.json");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), "{}");

  // Recording no longer fails for good: the new list holds the new project.
  write_file(list_file(), "[1]");
  record(a, 1);
  EXPECT_EQ(stored().size(), 1u);
  // The second bad file, [1], is set aside as a further copy beside the first rather than over it.
  EXPECT_EQ(test_support::damaged_copies(list_file().parent_path(), "recent-projects.json").size(), 2u);
}

TEST_F(RecentProjects, ReadAcceptsOnlyWellFormedEntries) {
  const std::string entry = R"({"path":"/p/a.tvk","name":"a.tvk","lastOpenedAt":7})";
  struct Case {
    std::string text;
    bool ok;
  };
  // Accepted: an array, surrounding whitespace, and extra keys in any order. Refused: trailing
  // text or a second value, a missing time, a time written as a float, a negative time, 2^64 (one
  // past the unsigned 64-bit range), a non-string path, a bare string entry and an empty file.
  const Case cases[] = {
      {"[]", true},
      {" [ " + entry + " ]\n\t", true},
      {R"([{"lastOpenedAt":7,"extra":[1],"name":"a.tvk","path":"/p/a.tvk"}])", true},  // other keys ignored
      {"[" + entry + "] x", false},
      {"[" + entry + "][]", false},
      {R"([{"path":"/p/a.tvk","name":"a.tvk"}])", false},
      {R"([{"path":"/p/a.tvk","name":"a.tvk","lastOpenedAt":7.0}])", false},
      {R"([{"path":"/p/a.tvk","name":"a.tvk","lastOpenedAt":-7}])", false},
      {R"([{"path":"/p/a.tvk","name":"a.tvk","lastOpenedAt":18446744073709551616}])", false},
      {R"([{"path":1,"name":"a.tvk","lastOpenedAt":7}])", false},
      {R"(["/p/a.tvk"])", false},
      {"", false},
  };
  for (const auto& c : cases) {
    write_file(list_file(), c.text);
    auto list = read_recent_projects(list_file());
    ASSERT_TRUE(list) << c.text;
    // Accepted files hold either no entry or the single a.tvk entry at 7, so one check covers both
    // outcomes.
    EXPECT_TRUE(list->empty() || *list == (std::vector<RecentProject>{{"/p/a.tvk", "a.tvk", 7}})) << c.text;
    // A refused file is kept aside and reads as an empty list.
    const auto kept = test_support::damaged_copies(list_file().parent_path(), "recent-projects.json");
    EXPECT_EQ(kept.size(), c.ok ? 0u : 1u) << c.text;
    if (!c.ok) {
      EXPECT_TRUE(list->empty()) << c.text;
      EXPECT_EQ(read_file(kept.front()), c.text);
      // Removing the copy keeps the count at zero or one for the next case.
      fs::remove(kept.front());
    }
  }

  // The largest time round-trips.
  std::vector<RecentProject> largest{{"/p/a.tvk", "a.tvk", UINT64_MAX}};
  ASSERT_TRUE(write_recent_projects(list_file(), largest));
  EXPECT_EQ(stored(), largest);
}

TEST_F(RecentProjects, UnreadableAndUnwritableFilesAreIoErrors) {
  // A folder at the file's name: its metadata reads, its content does not, and it cannot be replaced.
  fs::create_directories(list_file() / "inside");
  auto cleared = clear_recent_projects(app);
  ASSERT_FALSE(cleared);
  EXPECT_EQ(cleared.error().kind, ErrorKind::Io);
  EXPECT_TRUE(cleared.error().text().starts_with("I/O error: "));
  // The failed write left no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(list_file().parent_path()), fs::directory_iterator()), 1);
  // Reading refuses the folder as not a file we wrote: it is kept aside and the list starts empty.
  auto read = read_recent_projects(list_file());
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->empty());
  // at(0) throws when no copy was made, so this line also checks that one exists.
  EXPECT_TRUE(fs::is_directory(test_support::damaged_copies(list_file().parent_path(), "recent-projects.json").at(0)));

  // A plain file where the folder should be: the folder cannot be created.
  fs::remove_all(scratch.path() / "config");
  // write_file recreates the config folder, then puts a plain file at the name the app's own
  // folder needs.
  write_file(scratch.path() / "config" / "org.brindlework.editor", "not a folder");
  auto recorded = record_recent_project(app, project("a.tvk").string(), at_ms(1));
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().kind, ErrorKind::Io);
}

TEST_F(RecentProjects, WithoutAnAppDataFolderEveryCommandPassesTheLookupFailureOn) {
  fs::path a = project("a.tvk");
  app.env.clear();
  // The expected error is taken from the lookup itself, so the loop checks that each command
  // passes it on unchanged without pinning its wording.
  const CommandError expected = app_data_dir(app).error();
  ASSERT_EQ(expected.kind, ErrorKind::InvalidInput);
  const CommandError failures[] = {record_recent_project(app, a.string(), at_ms(1)).error(),
                                   list_recent_projects(app).error(), forget_recent_project(app, a.string()).error(),
                                   clear_recent_projects(app).error()};
  for (const auto& failure : failures) EXPECT_EQ(failure.text(), expected.text());
}

TEST_F(RecentProjects, ThroughTheCommandTable) {
  // The state holds its own copy of the fixture's app, so it sees the same environment and list
  // file.
  AppState state({}, std::make_unique<FakeApp>(app));
  auto run = [&](const char* name, json arguments) {
    Invocation invocation{name, std::move(arguments)};
    CommandCall call(invocation, state);
    // Each call builds the Invocation and CommandCall by hand and runs the handler found by name,
    // so the Reply comes back directly without the dispatcher.
    return find_command(name)->handler(call);
  };
  fs::path a = project("a.tvk");
  Reply recorded = run("record_recent_project", {{"path", a.string()}});
  ASSERT_EQ(recorded.outcome, Reply::Outcome::Resolved) << recorded.body;
  // A command with no result resolves to the JSON text null.
  EXPECT_EQ(recorded.body, "null");

  Reply listed = run("list_recent_projects", json::object());
  ASSERT_EQ(listed.outcome, Reply::Outcome::Resolved) << listed.body;
  EXPECT_TRUE(
      listed.body.starts_with("[{\"path\":" + json(a.string()).dump() + ",\"name\":\"a.tvk\",\"lastOpenedAt\":"))
      << listed.body;

  Reply refused = run("record_recent_project", {{"path", (scratch.path() / "x.txt").string()}});
  EXPECT_EQ(refused.outcome, Reply::Outcome::Rejected);
  // A record of a non-.tvk file and a forget without a path argument are both rejected.
  EXPECT_EQ(run("forget_recent_project", json::object()).outcome, Reply::Outcome::Rejected);

  EXPECT_EQ(run("forget_recent_project", {{"path", a.string()}}).body, "null");
  EXPECT_EQ(run("clear_recent_projects", json::object()).body, "null");
  // After forget and clear the list is the empty array.
  EXPECT_EQ(run("list_recent_projects", json::object()).body, "[]");
}

}  // namespace
}  // namespace brindlework
