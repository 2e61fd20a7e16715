/*
 * Exercises read_image_file and is_importable_image_path: which names count as pictures, reading a
 * file's bytes unchanged, checking SVG text before it is returned, the order in which bad names,
 * odd files and oversized files are refused, and the dispatcher path that answers on a worker
 * thread. Each test writes its files into its own ScratchDir.
 */
#include "commands/images/read_image_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "lib/command_dispatcher.hpp"
#include "svg_samples.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

using test_support::entity_bomb_svg;
using test_support::kIllustratorRootExpanded;
using test_support::kIllustratorSvg;
using test_support::padded_svg;
using test_support::ScratchDir;
using test_support::write_file;

// The verdict rests on the last component's extension, matched without regard to case: a leading
// dot as in /x/.png starts no extension, while .hidden.png still ends in .png; a folder named
// x.png above the file counts for nothing, and gif or a bare trailing dot is refused.
TEST(ReadImageFile, WhichNamesArePictures) {
  struct Case {
    const char* path;
    bool importable;
  };
  const Case cases[] = {
      {"/home/ren/scan.png", true}, {"C:\\art\\Cover.JPG", true}, {"photo.jpeg", true},    {"/x/y.WebP", true},
      {"/x/logo.Svg", true},        {"/x/anim.gif", false},       {"/x/.png", false},      {"/x/.hidden.png", true},
      {"/x/notes", false},          {"/x.png/folder", false},     {"/x/trailing.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_importable_image_path(c.path), c.importable) << c.path;
}

TEST(ReadImageFile, ReadsTheWholeFile) {
  ScratchDir dir;
  const auto path = (dir.path() / "tiny.PNG").string();
  // The explicit length 6 keeps the embedded NUL byte; without it the string would stop at the NUL
  // and binary content would not be shown to pass through whole.
  write_file(path, std::string("\x89PNG\0\x01", 6));
  auto bytes = read_image_file(path);
  ASSERT_TRUE(bytes) << bytes.error().text();
  EXPECT_EQ(*bytes, std::string("\x89PNG\0\x01", 6));
}

TEST(ReadImageFile, SvgPicturesAreCheckedBeforeThePageSeesThem) {
  ScratchDir dir;
  const auto bomb = (dir.path() / "bomb.SVG").string();
  const auto huge = (dir.path() / "huge.svg").string();
  const auto drawing = (dir.path() / "drawing.svg").string();
  const auto raster = (dir.path() / "bomb.png").string();
  write_file(bomb, entity_bomb_svg());
  // 60 000 000 bytes is far past the 8 MiB SVG limit of 8 388 608 bytes, so the size refusal is
  // the one reported.
  write_file(huge, padded_svg(60'000'000));
  write_file(drawing, kIllustratorSvg);
  write_file(raster, entity_bomb_svg());

  EXPECT_EQ(read_image_file(bomb).error().text(), "invalid input: SVG picture expands its entities too far: " + bomb);
  EXPECT_EQ(read_image_file(huge).error().text(), "invalid input: SVG picture is larger than 8 MiB: " + huge);
  auto drawn = read_image_file(drawing);
  ASSERT_TRUE(drawn) << drawn.error().text();
  // The drawing sample comes back with its DOCTYPE removed and its root element in the expanded
  // form, so no internal entities remain for the page to expand.
  EXPECT_EQ(drawn->find("<!DOCTYPE"), std::string::npos);
  EXPECT_NE(drawn->find(kIllustratorRootExpanded), std::string::npos) << *drawn;
  // Only a picture the page takes for SVG (by its name) is read as SVG.
  EXPECT_EQ(*read_image_file(raster), entity_bomb_svg());
}

TEST(ReadImageFile, RefusalsInTheirOrder) {
  ScratchDir dir;
  const auto gif = (dir.path() / "missing.gif").string();
  const auto missing = (dir.path() / "missing.png").string();
  const auto folder = (dir.path() / "folder.png").string();
  std::filesystem::create_directory(folder);
  const auto fifo = (dir.path() / "pipe.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // The name is judged before the file is looked at.
  EXPECT_EQ(read_image_file(gif).error().text(), "invalid input: not an image file: " + gif);
  EXPECT_EQ(read_image_file(dir.path().string() + "/.png").error().text(),
            "invalid input: not an image file: " + dir.path().string() + "/.png");
  EXPECT_EQ(read_image_file(missing).error().text(), "I/O error: No such file or directory");
  EXPECT_EQ(read_image_file(folder).error().kind, ErrorKind::Io);
  // A pipe under a picture's name is refused at once instead of holding a worker.
  EXPECT_EQ(read_image_file(fifo).error().kind, ErrorKind::Io);
}

TEST(ReadImageFile, FilesUpTo128MebibytesAreRead) {
  ScratchDir dir;
  const auto exact = (dir.path() / "exact.png").string();
  const auto over = (dir.path() / "over.png").string();
  // Sparse files: the length is what counts.
  std::filesystem::resize_file((write_file(exact, ""), exact), kMaxImageFileSize);
  std::filesystem::resize_file((write_file(over, ""), over), kMaxImageFileSize + 1);
  auto bytes = read_image_file(exact);
  ASSERT_TRUE(bytes) << bytes.error().text();
  EXPECT_EQ(bytes->size(), kMaxImageFileSize);
  EXPECT_EQ(read_image_file(over).error().text(), "invalid input: image file is too large: 134217729 bytes");
}

TEST(ReadImageFile, IsAnsweredFromAWorkerAsRawBytes) {
  ScratchDir dir;
  const auto path = (dir.path() / "three.png").string();
  write_file(path, "abc");
  AppState state({});
  WorkerPool pool(1);
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Reply> reply;
  std::thread::id answering;
  const auto caller = std::this_thread::get_id();
  // The dispatcher returns true on accepting the command; the reply arrives later through the
  // callback, which stores it and the answering thread's id under the mutex and wakes the waiting
  // test thread.
  ASSERT_TRUE(command_dispatcher({"read_image_file", nlohmann::json{{"path", path}}}, state, pool, [&](Reply r) {
    std::lock_guard<std::mutex> lock(mutex);
    answering = std::this_thread::get_id();
    reply = std::move(r);
    answered.notify_all();
  }));
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate keeps the wait correct if the callback ran before the wait began, and across
  // spurious wakeups.
  answered.wait(lock, [&] { return reply.has_value(); });
  EXPECT_NE(answering, caller);
  // With Raw encoding the body is the three file bytes themselves, not a quoted JSON string.
  EXPECT_EQ(reply->encoding, Reply::Encoding::Raw);
  EXPECT_EQ(reply->body, "abc");
}

}  // namespace
}  // namespace brindlework
