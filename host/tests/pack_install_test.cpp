/*
 * Tests install_pack_from_zip and uninstall_pack against real folders from
 * test_support::PackRoots, and the same two commands through the command table. Both calls take an
 * optional PackSystemCalls. FaultyCalls overrides its writes, exchanges, renames and clock to fail
 * one chosen step, to act like a file system without atomic swaps, or to fix the time. As the
 * expected messages show, an archive is written into a ".install-" staging folder inside the
 * installed root. It is checked like a listed pack, then exchanged with or renamed onto the folder
 * named by its manifest id. Tests then check with names_in that the root holds only the expected
 * folders.
 */
#include "commands/packs/archive/pack_install.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "commands/packs/pack_folders.hpp"
#include "lib/command_dispatcher.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using test_support::PackRoots;
using test_support::read_file;
using test_support::write_file;
using test_support::write_zip;
using test_support::ZipEntrySpec;

// A version 1 manifest whose only asset lives at art/boom.svg, matching the archive layout that
// pack_zip writes.
json manifest(const std::string& id, const std::string& version = "1.0.0") {
  return {
      {"manifestVersion", 1},       {"id", id},
      {"version", version},         {"author", "a"},
      {"name", {{"ja", "パック"}}}, {"sfx", {{{"id", "boom"}, {"file", "art/boom.svg"}, {"name", {{"ja", "ドン"}}}}}}};
}

// An archive of pack `id` in a top-level folder, its artwork saying `art`.
fs::path pack_zip(const PackRoots& roots, const std::string& id, const std::string& art = "<svg>1</svg>",
                  const std::string& version = "1.0.0") {
  // The version is in the file name so that two archives of one id can exist side by side, such as
  // my-pack-1.0.0.zip and my-pack-2.0.0.zip.
  const fs::path path = roots.root() / "downloads" / (id + "-" + version + ".zip");
  // Entries sit under "folder/", which is unrelated to the id, so the installed folder name can
  // only come from the manifest.
  write_zip(path, {{"folder/pack.json", manifest(id, version).dump()}, {"folder/art/boom.svg", art}});
  return path;
}

// Names in a folder, for "nothing was left behind" checks.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  // Errors are ignored so that a root that does not exist yet reads as an empty set instead of
  // throwing.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().string());
  return names;
}

// Maps success to "" so that one EXPECT_EQ checks both that a call failed and with which message.
std::string failure(const Result<PackInstallResult>& result) { return result ? "" : result.error().text(); }
std::string failure(const Status& status) { return status ? "" : status.error().text(); }

// Makes one chosen step fail, or behave like a file system without atomic swaps.
class FaultyCalls : public PackSystemCalls {
 public:
  // -1 never matches, because the counters start at 0 and only grow.
  int fail_write_at = -1;  // the index of the write that fails
  bool drop_writes_of_svg = false;
  bool no_exchange = false;
  bool fail_exchange = false;
  int fail_rename_at = -1;  // the index of the rename that fails
  std::optional<std::chrono::system_clock::time_point> clock;
  // These are mutable because the overridden calls are const. Every install in these tests gets
  // its own FaultyCalls, so the counts start from 0.
  mutable int writes = 0;
  mutable int renames = 0;

  Status write_file(const fs::path& path, std::string_view bytes) const override {
    // The post-increment compares the count before this call, so fail_write_at = 0 fails the first
    // write and 1 fails the second.
    if (writes++ == fail_write_at) return CommandError::io("No space left on device: " + path.string());
    // Reports success without writing, so the svg is absent when the staged pack is checked.
    if (drop_writes_of_svg && path.extension() == ".svg") return success();
    return PackSystemCalls::write_file(path, bytes);
  }
  Result<Swap> exchange(const fs::path& a, const fs::path& b) const override {
    // Checked before no_exchange, so a failing exchange wins when both flags are set.
    if (fail_exchange) return CommandError::io("Input/output error: " + b.string());
    // An unsupported answer rather than an error is what sends the installer down its rename path,
    // which the rename counts below rely on.
    if (no_exchange) return Swap::Unsupported;
    return PackSystemCalls::exchange(a, b);
  }
  Status rename_new(const fs::path& from, const fs::path& to) const override {
    // Uses the same indexing as writes: fail_rename_at = 1 fails the second rename_new call.
    if (renames++ == fail_rename_at) return CommandError::io("Input/output error: " + to.string());
    return PackSystemCalls::rename_new(from, to);
  }
  // Lets a test fix the time that the staging folder name is built from.
  std::chrono::system_clock::time_point now() const override { return clock ? *clock : PackSystemCalls::now(); }
};

// The installed root does not exist before the first install, so the install must create it.
// Afterwards only "my-pack" remains, holding the archive's bytes unchanged.
TEST(InstallPack, InstallsUnderTheManifestIdCreatingThePacksFolderAndLeavesNoStaging) {
  PackRoots roots;
  ASSERT_FALSE(fs::exists(roots.installed()));
  auto installed = install_pack_from_zip(roots, pack_zip(roots, "my-pack", "<svg>ドン</svg>"), false);
  ASSERT_TRUE(installed) << installed.error().text();
  EXPECT_EQ(installed->id, "my-pack");
  EXPECT_FALSE(installed->replaced);
  EXPECT_EQ(encode_install_result(*installed), R"({"id":"my-pack","replaced":false})");

  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>ドン</svg>");
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "pack.json"), manifest("my-pack").dump());
  auto listed = list_installed_packs(roots);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().id, "my-pack");
}

TEST(InstallPack, AnInstalledIdIsReplacedOnlyWhenAskedAndThenWhole) {
  PackRoots roots;
  ASSERT_TRUE(install_pack_from_zip(roots, pack_zip(roots, "my-pack", "<svg>old</svg>"), false));
  // A file that only the old copy has. Its absence after the replacement shows the folder is
  // replaced whole, not merged.
  write_file(roots.installed() / "my-pack" / "only-in-old.txt", "old");

  const fs::path newer = pack_zip(roots, "my-pack", "<svg>new</svg>", "2.0.0");
  // Without replacement the id clash is refused, and the old artwork and the lone folder stay as
  // they were.
  EXPECT_EQ(failure(install_pack_from_zip(roots, newer, false)), "invalid input: pack already installed: my-pack");
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>old</svg>");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));

  auto replaced = install_pack_from_zip(roots, newer, true);
  ASSERT_TRUE(replaced) << replaced.error().text();
  EXPECT_TRUE(replaced->replaced);
  EXPECT_EQ(encode_install_result(*replaced), R"({"id":"my-pack","replaced":true})");
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>new</svg>");
  EXPECT_FALSE(fs::exists(roots.installed() / "my-pack" / "only-in-old.txt"));
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));
}

TEST(InstallPack, WithoutAtomicSwapsTheOldPackIsMovedAsideAndBackWhenTheNewOneCannotTakeItsPlace) {
  PackRoots roots;
  ASSERT_TRUE(install_pack_from_zip(roots, pack_zip(roots, "my-pack", "<svg>old</svg>"), false));
  const fs::path newer = pack_zip(roots, "my-pack", "<svg>new</svg>", "2.0.0");

  // Without an exchange the install falls back to renames. Failing the second rename_new must
  // leave the old pack in place and nothing else in the root.
  FaultyCalls second_rename_fails;
  second_rename_fails.no_exchange = true;
  second_rename_fails.fail_rename_at = 1;
  EXPECT_EQ(failure(install_pack_from_zip(roots, newer, true, second_rename_fails)).rfind("I/O error: ", 0), 0u);
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>old</svg>");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));

  // The same fallback without a fault succeeds and reports replaced.
  FaultyCalls no_exchange;
  no_exchange.no_exchange = true;
  auto replaced = install_pack_from_zip(roots, newer, true, no_exchange);
  ASSERT_TRUE(replaced) << replaced.error().text();
  EXPECT_TRUE(replaced->replaced);
  EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>new</svg>");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));
}

TEST(InstallPack, FailuresBeforeThePackIsInPlaceLeaveTheInstalledOneAndNoStaging) {
  PackRoots roots;
  ASSERT_TRUE(install_pack_from_zip(roots, pack_zip(roots, "my-pack", "<svg>old</svg>"), false));
  const fs::path newer = pack_zip(roots, "my-pack", "<svg>new</svg>", "2.0.0");

  FaultyCalls disk_full;
  // Fails the second write, which, by the expected message, lands inside the .install- staging
  // folder.
  disk_full.fail_write_at = 1;
  FaultyCalls lost_artwork;  // the written pack no longer loads: the same check as a listing's catches it
  lost_artwork.drop_writes_of_svg = true;
  FaultyCalls swap_fails;
  swap_fails.fail_exchange = true;
  // Holds a reference, because the FaultyCalls objects above outlive the loop and carry their own
  // counters.
  struct Case {
    const char* what;
    const FaultyCalls& calls;
    std::string expected;
  };
  const std::string staged_prefix = "I/O error: No space left on device: " + roots.installed().string() + "/.install-";
  for (const Case& c : {Case{"a full disk", disk_full, staged_prefix},
                        Case{"a lost file", lost_artwork, "invalid input: missing asset file: art/boom.svg"},
                        Case{"a failed swap", swap_fails,
                             "I/O error: Input/output error: " + (roots.installed() / "my-pack").string()}}) {
    // rfind(prefix, 0) == 0 is a starts-with test, since messages may go on past the checked
    // prefix.
    EXPECT_EQ(failure(install_pack_from_zip(roots, newer, true, c.calls)).rfind(c.expected, 0), 0u) << c.what;
    EXPECT_EQ(read_file(roots.installed() / "my-pack" / "art" / "boom.svg"), "<svg>old</svg>") << c.what;
    EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"})) << c.what;
  }

  // A first installation that fails leaves no pack of that id at all.
  FaultyCalls first_write_fails;
  // The very first write fails, before anything of "fresh" could be in place.
  first_write_fails.fail_write_at = 0;
  EXPECT_NE(failure(install_pack_from_zip(roots, pack_zip(roots, "fresh"), false, first_write_fails)), "");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"my-pack"}));
}

TEST(InstallPack, RefusedArchivesAndBuiltInIdsChangeNothing) {
  PackRoots roots;
  // A bundled pack written by hand, so "core-pack" counts as bundled for the calls below.
  write_file(roots.bundled() / "core-pack" / "pack.json", manifest("core-pack").dump());
  write_file(roots.bundled() / "core-pack" / "art" / "boom.svg", "<svg/>");

  // A bundled id is refused whether or not replacement is asked for.
  for (bool replace : {false, true}) {
    EXPECT_EQ(failure(install_pack_from_zip(roots, pack_zip(roots, "core-pack"), replace)),
              "invalid input: the bundled pack cannot be replaced: core-pack");
  }
  write_file(roots.root() / "notes.zip", "not an archive");
  EXPECT_EQ(failure(install_pack_from_zip(roots, roots.root() / "notes.zip", false)).rfind("zip error: invalid", 0),
            0u);
  // Neither refusal created the installed root, so both checks come before any writing.
  EXPECT_FALSE(fs::exists(roots.installed()));
}

TEST(InstallPack, ClockAndStagingNames) {
  PackRoots roots;
  FaultyCalls before_1970;
  // A clock five seconds before the epoch is refused, and nothing is created in the installed
  // root.
  before_1970.clock = std::chrono::system_clock::time_point(std::chrono::seconds(-5));
  EXPECT_EQ(failure(install_pack_from_zip(roots, pack_zip(roots, "my-pack"), false, before_1970)),
            "invalid input: the system clock is set before 1970-01-01");
  EXPECT_TRUE(names_in(roots.installed()).empty());

  // A name taken (by another instance, in the same nanosecond) is passed over, and that folder kept.
  FaultyCalls fixed;
  // The staging name is ".install-" plus nanoseconds since the epoch, so this clock gives
  // ".install-1700000000123456789". That folder is created first, so the install must choose
  // another name.
  fixed.clock = std::chrono::system_clock::time_point(std::chrono::nanoseconds(1'700'000'000'123'456'789));
  fs::create_directories(roots.installed() / ".install-1700000000123456789");
  ASSERT_TRUE(install_pack_from_zip(roots, pack_zip(roots, "my-pack"), false, fixed));
  // The pre-made folder is left untouched beside the installed pack, while the staging folder
  // actually used is gone.
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{".install-1700000000123456789", "my-pack"}));
}

TEST(UninstallPack, RemovesInstalledPacksOnlyAndAnswersNothingForAbsentOnes) {
  PackRoots roots;
  write_file(roots.bundled() / "core-pack" / "pack.json", manifest("core-pack").dump());
  write_file(roots.bundled() / "core-pack" / "art" / "boom.svg", "<svg/>");
  // An installed copy of a built-in id is still protected.
  write_file(roots.installed() / "core-pack" / "pack.json", manifest("core-pack").dump());
  ASSERT_TRUE(install_pack_from_zip(roots, pack_zip(roots, "my-pack"), false));

  // Ids are checked for form first: upper case and path parts are refused as invalid ids.
  EXPECT_EQ(failure(uninstall_pack(roots, "Abc")), "invalid input: invalid pack id");
  EXPECT_EQ(failure(uninstall_pack(roots, "../my-pack")), "invalid input: invalid pack id");
  EXPECT_EQ(failure(uninstall_pack(roots, "core-pack")),
            "invalid input: the bundled pack cannot be removed: core-pack");
  // An id with nothing installed succeeds and changes nothing.
  EXPECT_EQ(failure(uninstall_pack(roots, "not-installed")), "");

  FaultyCalls rename_fails;
  // The first rename_new fails and my-pack is still listed, so removal starts with a rename, and a
  // failed rename leaves the folder in place.
  rename_fails.fail_rename_at = 0;
  EXPECT_EQ(failure(uninstall_pack(roots, "my-pack", rename_fails)).rfind("I/O error: ", 0), 0u);
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"core-pack", "my-pack"}));

  EXPECT_EQ(failure(uninstall_pack(roots, "my-pack")), "");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"core-pack"}));
  // Not checked to be a valid pack: any folder of that name goes.
  fs::create_directories(roots.installed() / "broken" / "art");
  // "broken" has no pack.json at all and is removed anyway.
  EXPECT_EQ(failure(uninstall_pack(roots, "broken")), "");
  EXPECT_EQ(names_in(roots.installed()), (std::set<std::string>{"core-pack"}));
}

TEST(PackCommands, InstallAndUninstallThroughTheCommandTable) {
  // AppState takes the PackRoots by unique_ptr. The reference and the archive are taken before the
  // move; the heap object does not move while state owns it.
  auto owned = std::make_unique<PackRoots>();
  PackRoots& roots = *owned;
  const fs::path archive = pack_zip(roots, "my-pack");
  AppState state({}, std::move(owned));
  // Looks the command up by name, checks that it runs serially, and calls its handler on a
  // CommandCall built from the arguments.
  auto run = [&](const char* name, json arguments) {
    const CommandSpec* command = find_command(name);
    EXPECT_NE(command, nullptr) << name;
    EXPECT_EQ(command->kind, CommandKind::Serial) << name;
    Invocation invocation{name, std::move(arguments)};
    CommandCall call(invocation, state);
    return command->handler(call);
  };

  // replaceExisting has no default. Leaving it out is rejected with a message naming the key.
  Reply no_flag = run("install_pack_from_zip", {{"zipPath", archive.string()}});
  EXPECT_EQ(no_flag.outcome, Reply::Outcome::Rejected);
  EXPECT_EQ(
      no_flag.body,
      R"("invalid args `replaceExisting` for command `install_pack_from_zip`: command install_pack_from_zip missing required key replaceExisting")");

  Reply installed = run("install_pack_from_zip", {{"zipPath", archive.string()}, {"replaceExisting", false}});
  ASSERT_EQ(installed.outcome, Reply::Outcome::Resolved) << installed.body;
  // Bodies are JSON text: a result object on success, a quoted string for an error, and null for a
  // finished uninstall.
  EXPECT_EQ(installed.body, R"({"id":"my-pack","replaced":false})");
  Reply again = run("install_pack_from_zip", {{"zipPath", archive.string()}, {"replaceExisting", false}});
  EXPECT_EQ(again.body, R"("invalid input: pack already installed: my-pack")");
  EXPECT_EQ(run("install_pack_from_zip", {{"zipPath", archive.string()}, {"replaceExisting", true}}).body,
            R"({"id":"my-pack","replaced":true})");

  Reply removed = run("uninstall_pack", {{"packId", "my-pack"}});
  EXPECT_EQ(removed.outcome, Reply::Outcome::Resolved);
  EXPECT_EQ(removed.body, "null");
  EXPECT_FALSE(fs::exists(roots.installed() / "my-pack"));
  // A packId that is not a string is rejected before any pack is looked at.
  EXPECT_EQ(run("uninstall_pack", {{"packId", 7}}).outcome, Reply::Outcome::Rejected);
}

}  // namespace
}  // namespace brindlework
