/*
 * Tests the on-disk preview cache and the commands that fill and query it. A preview's file name
 * is the SHA-256 hex digest of its picture's bytes joined to a known step, its type is sniffed
 * from its leading bytes, and the folder is kept under a total size by removing the least recently
 * used files, recency being the file's modification time. The later tests hold pictures in
 * ProjectPictures, store previews sent in a binary frame under each picture's digest, and find
 * them again for any picture with the same bytes.
 */
#include "commands/previews/preview_store.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/open_project/project_pictures.hpp"
#include "commands/previews/picture_previews.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;

// The 8-byte PNG signature, which is all the sniffing needs to call bytes a PNG.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8);
// 64 hex characters, the shape of a digest in a preview name.
const std::string kDigest(64, 'a');

// size counts the signature, so png(100) is exactly 100 bytes; every call here asks for at least
// 8.
std::string png(std::size_t size, char fill = 'p') { return kPng + std::string(size - kPng.size(), fill); }

// Sorted so comparisons do not depend on directory order.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets a file's last use `seconds` ago.
void used_ago(const fs::path& file, int seconds) {
  const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
  fs::last_write_time(file, when);
}

// A name is exactly 64 lower-case hex digits, a hyphen and a known step without leading zeros, so
// anything that could carry a path or suffix is refused.
TEST(PreviewNames, OnlyADigestAndAKnownStepAreANamePathsAndOtherTextAreNot) {
  const std::string digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {digest + "-128", true},
      {digest + "-4096", true},
      {digest + "-100", false},      // not a step
      {digest + "-0128", false},     // a leading zero
      {digest + "-8192", false},     // past the largest step
      {digest + "-128.png", false},  // anything after the step
      {digest + "-", false},
      {digest.substr(1) + "-128", false},                        // one digit short
      {digest + "0-128", false},                                 // one digit long
      {"0123456789ABCDEF" + digest.substr(16) + "-128", false},  // upper case
      {"../" + digest.substr(3) + "-128", false},
      {digest.substr(0, 60) + "%2f.-128", false},
      {"", false},
  };
  for (const auto& [name, valid] : cases) {
    auto parsed = parse_preview_name(name);
    EXPECT_EQ(parsed.has_value(), valid) << name;
    // A parsed name rebuilds to the same text.
    if (parsed) EXPECT_EQ(preview_file_name(*parsed), name);
  }
}

TEST(PreviewNames, TheDigestIsTheSha256OfTheBytes) {
  // Lower-case hex of SHA-256, checked against known digests.
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(PreviewNames, TheTypeIsSniffedFromTheBytes) {
  EXPECT_EQ(sniff_preview_type(kPng + "rest"), "image/png");
  EXPECT_EQ(sniff_preview_type("\xff\xd8\xff\xe0rest"), "image/jpeg");
  // RIFF alone is not enough: the WEBP form is taken, while the WAVE form and SVG text are not.
  EXPECT_EQ(sniff_preview_type(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp");
  EXPECT_FALSE(sniff_preview_type("RIFF\x10\0\0\0WAVE"));
  EXPECT_FALSE(sniff_preview_type("<svg xmlns='http://www.w3.org/2000/svg'/>"));
  EXPECT_FALSE(sniff_preview_type(""));
}

class PreviewStoreTest : public ::testing::Test {
 protected:
  test_support::ScratchDir scratch_{"preview-store"};
  // Two levels below the scratch folder and not made in advance, so put has to create it.
  const fs::path folder_ = scratch_.path() / "cache" / "previews";
};

TEST_F(PreviewStoreTest, APreviewIsWrittenUnderItsNameWithNothingLeftBesideItAndReadBackWithItsType) {
  const PreviewStore store(folder_);
  ASSERT_TRUE(store.put({kDigest, 256}, png(100)));
  ASSERT_TRUE(store.put({kDigest, 1024}, "\xff\xd8\xff" + std::string(50, 'j')));
  // Written whole under a temporary name and renamed: only the two previews are in the folder.
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{kDigest + "-1024", kDigest + "-256"}));

  auto read = store.read({kDigest, 256});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, "image/png");
  EXPECT_EQ(read->bytes, png(100));
  EXPECT_EQ(store.read({kDigest, 1024})->type, "image/jpeg");
  EXPECT_FALSE(store.read({kDigest, 512}));

  // stored lists a digest's files by ascending step, with their sizes in bytes.
  auto stored = store.stored(kDigest);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].step, 256u);
  EXPECT_EQ(stored[0].size, 100u);
  EXPECT_EQ(stored[1].step, 1024u);
  EXPECT_TRUE(store.stored(std::string(64, 'b')).empty());

  // Replacing a step keeps one file.
  ASSERT_TRUE(store.put({kDigest, 256}, png(40)));
  EXPECT_EQ(store.read({kDigest, 256})->bytes, png(40));
  // The JPEG is 3 + 50 = 53 bytes, and the replaced 256 now counts only its 40.
  EXPECT_EQ(store.total_bytes(), 40u + 53u);
}

TEST_F(PreviewStoreTest, APreviewLargerThanAFileMayBeOrNotAnImageIsRefusedAndNothingIsWritten) {
  const PreviewStore store(folder_, {.max_file_bytes = 64, .max_total_bytes = 1024});
  // The file bound is inclusive: 64 bytes fits, 65 does not.
  EXPECT_TRUE(store.put({kDigest, 128}, png(64)));
  auto large = store.put({kDigest, 256}, png(65));
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().text(), "invalid input: the preview is larger than 64 bytes");
  // Refused by type even though it is within the size bound.
  auto foreign = store.put({kDigest, 512}, "GIF89a and more");
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().text(), "invalid input: the preview is not a PNG, JPEG or WebP image");
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{kDigest + "-128"}));
}

// a and b make 800 bytes; c would bring 1200, over the bound of 1000, so one 400-byte file must
// go.
TEST_F(PreviewStoreTest, PastTheFoldersBoundTheLeastRecentlyUsedGoFirst) {
  const PreviewStore store(folder_, {.max_file_bytes = 1000, .max_total_bytes = 1000});
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  ASSERT_TRUE(store.put({a, 128}, png(400)));
  ASSERT_TRUE(store.put({b, 128}, png(400)));
  used_ago(folder_ / (a + "-128"), 300);
  used_ago(folder_ / (b + "-128"), 200);
  // Reading a makes it the most recently used, so b goes when c needs the room.
  ASSERT_TRUE(store.read({a, 128}));
  ASSERT_TRUE(store.put({c, 128}, png(400)));
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{a + "-128", c + "-128"}));
  EXPECT_EQ(store.total_bytes(), 800u);

  // One that fills the bound alone pushes out every other.
  ASSERT_TRUE(store.put({b, 256}, png(1000)));
  // 1000 bytes leaves room for nothing else under a bound of 1000, so a and c both go.
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{b + "-256"}));
}

TEST_F(PreviewStoreTest, TheBoundHoldsOverEachCallsStoreAndCountsWhatAnotherProgramWrote) {
  const PreviewStoreLimits limits{.max_file_bytes = 1000, .max_total_bytes = 1000};
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  // Each call makes its own store of the same folder: together they keep to the bound.
  ASSERT_TRUE(PreviewStore(folder_, limits).put({a, 128}, png(400)));
  ASSERT_TRUE(PreviewStore(folder_, limits).put({b, 128}, png(400)));
  // a is now the oldest, so it is the one removed when c arrives.
  used_ago(folder_ / (a + "-128"), 300);
  ASSERT_TRUE(PreviewStore(folder_, limits).put({c, 128}, png(400)));
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{b + "-128", c + "-128"}));

  // Another program sharing the folder fills it: this one, writing small previews meanwhile, counts
  // that within a few hundred of them.
  const PreviewStoreLimits roomy{.max_file_bytes = 100'000, .max_total_bytes = 100'000};
  // Written outside the store; with b-128 and c-128 already there the folder holds 99,900 + 800 =
  // 100,700 bytes, over the 100,000 bound.
  test_support::write_file(folder_ / (a + "-2048"), png(99'900));
  used_ago(folder_ / (a + "-2048"), 600);
  const PreviewStore store(folder_, roomy);
  // Each put replaces the same 8-byte file, so the folder stays over the bound until the store
  // counts the outside file and removes it as the oldest.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(store.put({c, 256}, png(8)));
  EXPECT_FALSE(fs::exists(folder_ / (a + "-2048")));
  EXPECT_LE(store.total_bytes(), roomy.max_total_bytes);
}

TEST_F(PreviewStoreTest, ACorruptFileIsDroppedAForeignOneLeftAloneAndAnAbandonedTemporaryOneCleared) {
  const PreviewStore store(folder_, {.max_file_bytes = 1000, .max_total_bytes = 1000});
  // A valid name holding bytes that are not an image, and below it an empty file: both are corrupt
  // previews.
  test_support::write_file(folder_ / (kDigest + "-128"), "not an image at all");
  test_support::write_file(folder_ / (kDigest + "-256"), "");
  test_support::write_file(folder_ / "notes.txt", std::string(900, 'n'));
  // A temporary file an hour old counts as abandoned; the fresh one beside it is taken as still
  // being written.
  test_support::write_file(folder_ / ".tmp-abandoned", std::string(10, 't'));
  test_support::write_file(folder_ / ".tmp-writing", std::string(10, 't'));
  used_ago(folder_ / ".tmp-abandoned", 3600);

  EXPECT_TRUE(store.stored(kDigest).empty());
  EXPECT_FALSE(store.read({kDigest, 128}));
  // The foreign file counts for nothing, so the new preview fits without pushing anything out.
  ASSERT_TRUE(store.put({kDigest, 512}, png(800)));
  // Both corrupt previews and the abandoned temporary file are gone; the fresh temporary file and
  // notes.txt are untouched.
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{".tmp-writing", kDigest + "-512", "notes.txt"}));
  auto stored = store.stored(kDigest);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].step, 512u);
}

TEST_F(PreviewStoreTest, AFolderThatCannotBeMadeStoresNothing) {
  test_support::write_file(scratch_.path() / "file", "x");
  // The parent path is a regular file, so the folder cannot be created.
  const PreviewStore store(scratch_.path() / "file" / "previews");
  EXPECT_FALSE(store.put({kDigest, 128}, png(20)));
  EXPECT_TRUE(store.stored(kDigest).empty());
}

// The commands: previews handed over for held pictures, found again by the pictures' content.
class PicturePreviewsTest : public PreviewStoreTest {
 protected:
  // A picture with the PNG header of a 300 x 200 image.
  const std::string picture_ = kPng + std::string("\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8", 16) + "pixels";
  ProjectPictures pictures_;
  PreviewStore store_{folder_};

  // Builds a frame whose entries view the strings in payloads_; each call replaces those strings,
  // so a frame stays valid only until the next call.
  BinaryFrame frame(std::vector<std::pair<std::string, std::string>> previews) {
    // The payloads are views into the strings, which stay here.
    payloads_ = std::move(previews);
    BinaryFrame built;
    for (const auto& [name, bytes] : payloads_) built.entries.push_back({name, bytes});
    return built;
  }
  std::vector<std::pair<std::string, std::string>> payloads_;
};

TEST_F(PicturePreviewsTest, PreviewsAreNamedByTheDigestOfThePicturesBytesAndFoundForAnotherPictureOfThem) {
  auto first = pictures_.hold_picture("pages/p1/images/a.png", picture_);
  ASSERT_TRUE(first);
  // Entries are named <picture id>/<step> and stored under the picture's digest, not its id.
  ASSERT_TRUE(store_picture_previews(store_, pictures_,
                                     frame({{std::to_string(first->id) + "/256", png(30)},
                                            {std::to_string(first->id) + "/128", png(20)},
                                            {"999/128", png(20)}})));  // not held: skipped
  const std::string digest = sha256_hex(picture_);
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{digest + "-128", digest + "-256"}));

  // The same bytes held again (a new run, or the picture placed again) find them.
  pictures_.release_pictures({first->id});
  auto again = pictures_.hold_picture("pages/p2/images/b.png", picture_);
  auto other = pictures_.hold_picture("pages/p2/images/c.png", picture_ + "changed");
  ASSERT_TRUE(again && other);
  // other differs in its bytes and 12345 is not held, so only again gets an answer, in the order
  // asked.
  auto found = find_picture_previews(store_, pictures_, {other->id, again->id, 12345});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].picture, again->id);
  // Width and height come from the IHDR header alone; the rest of picture_ is not valid image
  // data.
  EXPECT_EQ(found[0].width, 300u);
  EXPECT_EQ(found[0].height, 200u);
  ASSERT_EQ(found[0].previews.size(), 2u);
  EXPECT_EQ(found[0].previews[0].step, 128u);
  EXPECT_EQ(found[0].previews[0].url, "brindlework://localhost/previews/" + digest + "-128");
  // The JSON keys come out in alphabetical order, both for each picture and for each preview.
  EXPECT_EQ(encode_found_previews(found),
            "[{\"height\":200,\"picture\":" + std::to_string(again->id) +
                ",\"previews\":[{\"size\":20,\"step\":128,\"url\":\"brindlework://localhost/previews/" + digest +
                "-128\"},{\"size\":30,\"step\":256,\"url\":\"brindlework://localhost/previews/" + digest +
                "-256\"}],\"width\":300}]");
}

TEST_F(PicturePreviewsTest, TheFactsOfSeveralPicturesComeInTheOrderAskedHoweverThePoolRunsTheirTasks) {
  std::vector<std::string> contents;
  for (int i = 0; i < 6; ++i) contents.push_back(picture_ + std::to_string(i));
  // Tasks the deferring runner keeps, run by the test after facts_of_each returns.
  std::vector<std::function<void()>> later;
  const std::vector<std::pair<std::string, TaskRunner>> runners = {
      {"on threads", [](std::function<void()> task) { std::thread(std::move(task)).detach(); }},
      {"at once", [](std::function<void()> task) { task(); }},
      // A pool whose every worker is busy: the caller works them all out itself.
      {"after the answer", [&](std::function<void()> task) { later.push_back(std::move(task)); }},
  };
  for (const auto& [name, runner] : runners) {
    ProjectPictures pictures;
    pictures.run_checks_on(runner, 4);
    std::vector<std::uint64_t> held;
    for (std::size_t i = 0; i < contents.size(); ++i)
      held.push_back(pictures.hold_picture("pages/p1/images/" + std::to_string(i) + ".png", contents[i])->id);
    // An unheld id at index 2 must come back empty without shifting the others.
    held.insert(held.begin() + 2, 12345);  // not held
    auto facts = pictures.facts_of_each(held);
    for (auto& task : later) task();
    later.clear();
    ASSERT_EQ(facts.size(), held.size()) << name;
    // content advances only for held ids, so it stays aligned with contents despite the unheld
    // one.
    for (std::size_t i = 0, content = 0; i < held.size(); ++i) {
      if (held[i] == 12345) {
        EXPECT_FALSE(facts[i]) << name;
        continue;
      }
      ASSERT_TRUE(facts[i]) << name;
      EXPECT_EQ(facts[i]->digest, sha256_hex(contents[content++])) << name;
      EXPECT_EQ(facts[i]->width, 300u) << name;
    }
  }
}

TEST_F(PicturePreviewsTest, AMalformedNameRefusesTheWholeFrame) {
  auto held = pictures_.hold_picture("pages/p1/images/a.png", picture_);
  ASSERT_TRUE(held);
  const std::string id = std::to_string(held->id);
  // Each bad name sits beside a valid one: an unknown step, a missing part, a wrong separator, an
  // extra part, a non-numeric id and a signed step.
  for (const std::string& name :
       std::vector<std::string>{id + "/100", id + "/", "/128", id + "-128", id + "/128/x", "a/128", id + "/+128"}) {
    auto stored = store_picture_previews(store_, pictures_, frame({{id + "/128", png(20)}, {name, png(20)}}));
    ASSERT_FALSE(stored) << name;
    EXPECT_EQ(stored.error().text(), "invalid input: a preview must be named <picture id>/<step>: " + name);
  }
  // The valid entry beside each bad one was not stored either; the folder was never even created.
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
}  // namespace brindlework
