/*
 * Exercises ProjectPictures against a small project archive that the fixture writes into a scratch
 * folder. open_project lists picture entries with ids and returns an archive handle for
 * check_archive, and hold_picture gives new content a fresh id. save_project takes a document, a
 * list of path/id pairs and a shared ProjectWriteSessions, and writes a whole new archive. The
 * tests check that unchanged entries keep their stored method, CRC-32 and bytes, and that pictures
 * replaced by a save stay readable. They also check that a file changed by another program is
 * never copied from, and that killing a save at any moment leaves a complete old or new archive.
 */
#include "commands/open_project/project_pictures.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using test_support::ZipEntrySpec;

// Every save in these tests passes a fresh parse of this same text, so the document itself never
// changes between saves.
std::string project_text() {
  nlohmann::json project = {{"format", "tavrinok-studio"},
                            {"version", 3},
                            {"requiredPacks", nlohmann::json::array()},
                            {"editor", nlohmann::json::object()}};
  project["pages"] = {{{"id", "p1"}, {"layers", nlohmann::json::array()}, {"canvas", nlohmann::json::object()}}};
  return project.dump();
}

// Each entry as its archive stores it: method, CRC-32 and the stored data.
std::map<std::string, std::string> stored_entries(const fs::path& file) {
  // A limit of 100 entries is well above the 4 or 25 entries these tests write.
  auto reader = zip::ZipReader::open(file, {.max_entries = 100});
  EXPECT_TRUE(reader) << reader.error().text();
  std::map<std::string, std::string> stored;
  for (const auto& entry : reader->entries()) {
    // read_stored returns the bytes as they sit in the archive, still compressed for a deflated
    // entry, so a recompression or a changed method shows up as a difference even when the
    // unpacked data is equal.
    auto data = reader->read_stored(entry, UINT64_MAX);
    EXPECT_TRUE(data) << data.error().text();
    // Joining method, CRC-32 and data into one string lets a single EXPECT_EQ compare all three.
    stored[entry.name] = std::to_string(entry.method) + "/" + std::to_string(entry.crc32) + "/" + *data;
  }
  return stored;
}

// SetUp writes four entries: project.json, a stored 3000-byte background, a stored a.png whose
// text can be found in the raw file, and a deflated b.png of 5000 repeated bytes that compresses
// well.
class ProjectPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::write_zip(
        file_, {{"project.json", project_text()},
                {"pages/p1/background.png", std::string(3000, 'b'), zip::Compression::Stored},
                {"pages/p1/images/a.png", "picture a", zip::Compression::Stored},
                {"pages/p1/images/b.png", std::string(5000, 'x') + "deflated", zip::Compression::Deflate}});
  }

  // Opens the fixture file through pictures_, maps each listed path to its picture id and keeps
  // the archive handle for check_archive.
  std::map<std::string, std::uint64_t> open() {
    auto opened = pictures_.open_project(file_.string());
    EXPECT_TRUE(opened) << opened.error().text();
    std::map<std::string, std::uint64_t> ids;
    for (const auto& entry : opened->entries) ids[entry.path] = entry.picture.id;
    archive_ = opened->archive;
    return ids;
  }

  // The map is ordered by path, so the list also comes out sorted by path.
  std::vector<SavedEntry> entries(const std::map<std::string, std::uint64_t>& ids) {
    std::vector<SavedEntry> list;
    for (const auto& [path, id] : ids) list.push_back({path, id});
    return list;
  }

  // Must stay declared before file_: members are initialised in declaration order, so the scratch
  // folder exists when file_ is built from it.
  test_support::ScratchDir scratch_{"project-pictures"};
  const fs::path file_ = scratch_.path() / "vol.tvk";
  // One ProjectPictures and one ProjectWriteSessions serve every open and save in a test, so held
  // pictures and the opened file carry over from one save to the next.
  ProjectPictures pictures_;
  ProjectWriteSessions sessions_;
  std::uint64_t archive_ = 0;
};

// Replaces a.png with a held picture and saves over the opened file, then saves again with the old
// id back in place.
TEST_F(ProjectPicturesTest, ASaveCopiesUnchangedEntriesAsStoredAndKeepsWhatTheHistoryHolds) {
  // Taken before open, from the file exactly as SetUp wrote it.
  const auto before = stored_entries(file_);
  auto ids = open();
  // The freshly opened file must pass check_archive before the save copies from it.
  ASSERT_TRUE(pictures_.check_archive(archive_));
  const std::uint64_t old_a = ids["pages/p1/images/a.png"];
  auto changed = pictures_.hold_picture("pages/p1/images/a.png", "picture a, changed");
  ASSERT_TRUE(changed);
  ids["pages/p1/images/a.png"] = changed->id;

  ASSERT_TRUE(pictures_.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()), entries(ids)));

  const auto after = stored_entries(file_);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, stored] : before) {
    // project.json is rewritten from the document and a.png now holds new bytes; every other entry
    // must match its old stored form.
    if (name == "project.json" || name == "pages/p1/images/a.png") continue;
    EXPECT_EQ(after.at(name), stored) << name;  // method, CRC-32 and data as they were
  }
  EXPECT_EQ(*pictures_.read_picture(changed->id), "picture a, changed");
  // The picture the save replaced is still there for an undo, read from the old file.
  EXPECT_EQ(*pictures_.read_picture(old_a), "picture a");
  EXPECT_EQ(*pictures_.read_picture(ids["pages/p1/images/b.png"]), std::string(5000, 'x') + "deflated");

  // Saving again, the undone picture back in place: the new file is now the one kept open.
  ids["pages/p1/images/a.png"] = old_a;
  ASSERT_TRUE(pictures_.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()), entries(ids)));
  // Putting old_a back restores a.png's original stored method, CRC-32 and data, not just equal
  // unpacked bytes.
  EXPECT_EQ(stored_entries(file_).at("pages/p1/images/a.png"), before.at("pages/p1/images/a.png"));
}

// Flips one byte inside a.png's data. The entry is stored, so its text sits verbatim in the file,
// and the first match of "picture a" is that data rather than a header.
TEST_F(ProjectPicturesTest, ADamagedEntryFailsTheBackgroundCheckWithItsMessage) {
  std::string bytes = test_support::read_file(file_);
  const std::size_t at = bytes.find("picture a");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'P';
  test_support::write_file(file_, bytes);

  auto opened = pictures_.open_project(file_.string());
  ASSERT_TRUE(opened) << opened.error().text();  // the directory and the document are sound
  // The damage only shows once check_archive reads the entry data against its CRC-32, and the
  // message names the damaged entry.
  auto checked = pictures_.check_archive(opened->archive);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().text(), "I/O error: invalid entry data (crc-32 mismatch): pages/p1/images/a.png");
  EXPECT_FALSE(pictures_.check_archive(opened->archive));  // answered once
}

// Holds a new a.png, then has another program change the file in two ways before each save
// attempt.
TEST_F(ProjectPicturesTest, AFileChangedOnDiskIsNotCopiedFromAndNothingIsLost) {
  auto ids = open();
  auto held = pictures_.hold_picture("pages/p1/images/a.png", "a new picture");
  ASSERT_TRUE(held);
  ids["pages/p1/images/a.png"] = held->id;

  // true overwrites the same file in place; false writes a new file and renames it over the path,
  // so the path then names a different file.
  for (bool in_place : {true, false}) {
    SCOPED_TRACE(in_place ? "rewritten in place" : "replaced");
    const std::string other = "another program's file " + std::to_string(in_place);
    if (in_place) {
      test_support::write_file(file_, other);
    } else {
      test_support::write_file(scratch_.path() / "other", other);
      fs::rename(scratch_.path() / "other", file_);
    }
    // Each save must be refused with the path in the message, leave the other program's bytes
    // untouched and keep the held picture readable.
    auto saved = pictures_.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()), entries(ids));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text(),
              "invalid input: the project file was changed by another program since it was opened: " + file_.string());
    EXPECT_EQ(test_support::read_file(file_), other);
    EXPECT_EQ(*pictures_.read_picture(held->id), "a new picture");
  }
  // Refused saves leave no .part file behind in the folder.
  for (const auto& item : fs::directory_iterator(scratch_.path())) EXPECT_NE(item.path().extension(), ".part");

  // A new file elsewhere takes the held picture; what the changed file held cannot be copied.
  const fs::path elsewhere = scratch_.path() / "saved.tvk";
  // Only the held picture is listed, because the changed file's other entries cannot be copied;
  // saving to a different path then succeeds.
  ASSERT_TRUE(pictures_.save_project(sessions_, elsewhere.string(), nlohmann::json::parse(project_text()),
                                     {{"pages/p1/images/a.png", held->id}}));
  EXPECT_EQ(*pictures_.read_picture(held->id), "a new picture");
}

// Runs the same save twice. The first case uses a folder that can be created for held pictures;
// the second uses a folder under a regular file, which cannot be created, so the pictures must
// stay in memory.
TEST_F(ProjectPicturesTest, HeldPicturesAreSavedFromTheHeldFileOrFromMemoryWhenNoFileCanBeMade) {
  const fs::path blocked = scratch_.path() / "a file, not a folder";
  test_support::write_file(blocked, "");
  const struct {
    const char* label;
    fs::path folder;
  } cases[] = {{"in the held-picture file", scratch_.path() / "cache"}, {"in memory", blocked / "cache"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh ProjectPictures per case, given its folder before the project is opened.
    ProjectPictures pictures;
    pictures.hold_pictures_in(c.folder);
    auto ids = [&] {
      auto opened = pictures.open_project(file_.string());
      EXPECT_TRUE(opened) << opened.error().text();
      std::map<std::string, std::uint64_t> found;
      for (const auto& entry : opened->entries) found[entry.path] = entry.picture.id;
      return found;
    }();
    // A stored picture (copied from where it is held), a deflated one (read back and compressed),
    // one released before the save.
    auto stored = pictures.hold_picture("pages/p1/images/a.png", std::string(10'000, 'n') + "new a");
    auto deflated = pictures.hold_picture("pages/p1/text.svg", "<svg>" + std::string(9'000, ' ') + "</svg>");
    auto dropped = pictures.hold_picture("pages/p1/images/c.png", "dropped");
    ASSERT_TRUE(stored && deflated && dropped);
    // dropped is released and never listed, so the save must succeed without it.
    pictures.release_pictures({dropped->id});
    ids["pages/p1/images/a.png"] = stored->id;
    ids["pages/p1/text.svg"] = deflated->id;
    ASSERT_TRUE(pictures.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()), entries(ids)));

    auto reader = zip::ZipReader::open(file_, {.max_entries = 100});
    ASSERT_TRUE(reader);
    // a.png comes out stored and text.svg deflated, and each is checked with its bytes read back
    // unpacked.
    EXPECT_EQ(*reader->read(*reader->find("pages/p1/images/a.png"), UINT64_MAX), std::string(10'000, 'n') + "new a");
    EXPECT_EQ(reader->find("pages/p1/images/a.png")->method, zip::kMethodStored);
    EXPECT_EQ(*reader->read(*reader->find("pages/p1/text.svg"), UINT64_MAX),
              "<svg>" + std::string(9'000, ' ') + "</svg>");
    EXPECT_EQ(reader->find("pages/p1/text.svg")->method, zip::kMethodDeflate);
    // The held picture is still readable after the save.
    EXPECT_EQ(*pictures.read_picture(stored->id), std::string(10'000, 'n') + "new a");
    // Nothing with a name is left in the folder.
    if (fs::is_directory(c.folder)) EXPECT_TRUE(fs::is_empty(c.folder));
  }
}

// A held picture's URL ends in a name that parse_picture_name splits into its id and a nonce; find
// needs both to succeed.
TEST_F(ProjectPicturesTest, PicturesAreFoundByIdAndNonceUntilReleased) {
  auto held = pictures_.hold_picture("uploads/u.png", "u");
  ASSERT_TRUE(held);
  const std::string name = held->url.substr(held->url.rfind('/') + 1);
  auto parsed = parse_picture_name(name);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->first, held->id);
  ASSERT_TRUE(pictures_.find(parsed->first, parsed->second));
  EXPECT_EQ(pictures_.find(parsed->first, parsed->second)->type, "image/png");
  // The right id with a different nonce finds nothing.
  EXPECT_FALSE(pictures_.find(parsed->first, parsed->second + 1));
  // Refused: empty, one part, a missing part on either side, non-digits, and three parts.
  for (const char* bad : {"", "1", "-1", "1-", "x-1", "1-xyz", "1-2-3"}) EXPECT_FALSE(parse_picture_name(bad)) << bad;

  // 12345 was never held; listing it beside a held id still releases the held one.
  pictures_.release_pictures({held->id, 12345});
  EXPECT_FALSE(pictures_.find(parsed->first, parsed->second));
  EXPECT_EQ(pictures_.read_picture(held->id).error().text(),
            "invalid input: picture is not held: " + std::to_string(held->id));
  // A save naming a released id fails, and no file is created at the target path.
  auto saved = pictures_.save_project(sessions_, (scratch_.path() / "x.tvk").string(),
                                      nlohmann::json::parse(project_text()), {{"a.png", held->id}});
  ASSERT_FALSE(saved);
  EXPECT_FALSE(fs::exists(scratch_.path() / "x.tvk"));
}

// Each bad save is refused with the write session's message and leaves the opened file as it was.
TEST_F(ProjectPicturesTest, ASaveKeepsTheWriteSessionChecks) {
  auto ids = open();
  auto list = entries(ids);
  list.push_back(list.front());  // the same name twice
  auto saved = pictures_.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()), list);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().text(), "invalid archive: duplicate entry: " + list.front().path);
  // A name that climbs out of the archive root is refused the same way as a duplicate.
  auto unsafe = pictures_.save_project(sessions_, file_.string(), nlohmann::json::parse(project_text()),
                                       {{"../a.png", list.front().picture}});
  ASSERT_FALSE(unsafe);
  EXPECT_EQ(unsafe.error().text(), "invalid archive: unsafe entry path: ../a.png");
  // The target must end in .tvk.
  auto refused = pictures_.save_project(sessions_, (scratch_.path() / "a.zip").string(),
                                        nlohmann::json::parse(project_text()), {});
  EXPECT_EQ(refused.error().text(), "invalid input: project path must end with .tvk");
  // The file is as it was.
  EXPECT_EQ(stored_entries(file_).size(), 4u);
}

TEST_F(ProjectPicturesTest, KilledAtAnyMomentOfASaveTheFileIsTheOldOrTheNew) {
  // Pictures large enough that a save takes a while, so that kills land all through it.
  std::vector<ZipEntrySpec> specs{{"project.json", project_text()}};
  // 24 stored entries of 2 << 20 bytes (2 MiB each, 48 MiB in all) plus project.json make 25
  // entries.
  for (int i = 0; i < 24; ++i) {
    specs.push_back({"pages/p1/images/" + std::to_string(i) + ".png", std::string(2 << 20, static_cast<char>('a' + i)),
                     zip::Compression::Stored});
  }
  test_support::write_zip(file_, specs);
  const auto old_entries = stored_entries(file_);

  // Six rounds, killing the saving child after 40, 110, 180, 250, 320 and then 390 ms.
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The forked child saves in a loop until it is killed; the parent checks the file after each
    // kill.
    if (child == 0) {
      // The child saves again and again, each save changing one picture.
      ProjectPictures pictures;
      ProjectWriteSessions sessions;
      auto opened = pictures.open_project(file_.string());
      // _exit with distinct codes ends the forked copy without running the parent's exit handlers,
      // and the code shows in the status if the child ends by itself.
      if (!opened) ::_exit(2);
      std::vector<SavedEntry> list;
      for (const auto& entry : opened->entries) list.push_back({entry.path, entry.picture.id});
      for (int save = 0;; ++save) {
        // Only the first listed entry changes; the check below lets 0.png differ, the first name
        // in path order.
        auto held = pictures.hold_picture(list[0].path, "changed " + std::to_string(save));
        if (!held) ::_exit(3);
        list[0].picture = held->id;
        if (!pictures.save_project(sessions, file_.string(), nlohmann::json::parse(project_text()), list)) ::_exit(4);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 70 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFSIGNALED is false if the child exited, for example through one of the _exit codes above,
    // so a failing save loop fails the test.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

    // Whatever the moment, the file opens whole: every entry the same as before but the changed one.
    ProjectPictures reader;
    auto reopened = reader.open_project(file_.string());
    ASSERT_TRUE(reopened) << reopened.error().text();
    // The reopened file must also pass check_archive, not just open.
    ASSERT_TRUE(reader.check_archive(reopened->archive));
    const auto now = stored_entries(file_);
    // The same entry count: no old entry lost and no partial one added.
    ASSERT_EQ(now.size(), old_entries.size());
    for (const auto& [name, stored] : old_entries) {
      if (name != "project.json" && name != "pages/p1/images/0.png") EXPECT_EQ(now.at(name), stored) << name;
    }
  }
}

}  // namespace
}  // namespace brindlework
