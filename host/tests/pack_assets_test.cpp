/*
 * Tests read_pack_asset, which looks up an asset in an installed pack's manifest and returns its
 * artwork text for the asked orientation, and the read_pack_asset command that wraps it.
 * install_pack writes only pack.json into PackRoots' installed folder, and each test writes the
 * artwork itself. failure turns a result into its error text, or "(read …)" on success, so an
 * unexpected success shows up as a mismatch. Checks cover id and orientation validation, links
 * leaving the pack, files that are not text or not regular, artwork limits and rewriting, command
 * arguments, and the built-in pack.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "commands/packs/pack_assets.hpp"
#include "lib/app_state.hpp"
#include "lib/command_dispatcher.hpp"
#include "svg_samples.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using test_support::entity_bomb_svg;
using test_support::kIllustratorRootExpanded;
using test_support::kIllustratorSvg;
using test_support::PackRoots;
using test_support::padded_svg;
using test_support::write_file;

// fileHorizontal is written only when given, so an asset without it has no horizontal variant.
json asset(const std::string& id, const std::string& file, std::optional<std::string> horizontal = std::nullopt) {
  json value = {{"id", id}, {"file", file}, {"name", {{"ja", id}}}};
  if (horizontal) value["fileHorizontal"] = *horizontal;
  return value;
}

// Installs pack "pack-a" with the given assets; files are written by the caller.
fs::path install_pack(const PackRoots& roots, json assets, const std::string& id = "pack-a") {
  // The pack folder is named by its id, which read_pack_asset checks against the manifest's id.
  fs::path dir = roots.installed() / id;
  json manifest = {{"manifestVersion", 1}, {"id", id},     {"version", "1.0.0"}, {"author", "a"},
                   {"name", {{"ja", id}}}, {"sfx", assets}};
  write_file(dir / "pack.json", manifest.dump());
  return dir;
}

std::string failure(const Result<std::string>& result) {
  // Wraps success in "(read …)" so it can never equal an expected error text.
  return result ? "(read " + *result + ")" : result.error().text();
}

TEST(ReadPackAsset, PicksTheOrientationsFile) {
  PackRoots roots;
  fs::path dir = install_pack(roots, {asset("boom", "v/boom.svg", "h/boom.svg"), asset("plain", "plain.svg")});
  write_file(dir / "v" / "boom.svg", "<svg>縦</svg>");
  write_file(dir / "h" / "boom.svg", "<svg>横</svg>");
  write_file(dir / "plain.svg", "<svg/>");

  // A missing orientation and "vertical" both serve `file`; only "horizontal" serves
  // fileHorizontal.
  EXPECT_EQ(*read_pack_asset(roots, "pack-a", "boom", std::nullopt), "<svg>縦</svg>");
  EXPECT_EQ(*read_pack_asset(roots, "pack-a", "boom", "vertical"), "<svg>縦</svg>");
  EXPECT_EQ(*read_pack_asset(roots, "pack-a", "boom", "horizontal"), "<svg>横</svg>");

  struct Case {
    std::string pack, asset;
    std::optional<std::string> orientation;
    std::string expected;
  };
  // "Pack-a" and an empty asset id fail the id check before any lookup. Orientation names are
  // case-sensitive, so "Horizontal" is refused.
  const Case cases[] = {
      {"Pack-a", "boom", std::nullopt, "invalid input: invalid pack or asset id"},
      {"pack-a", "", std::nullopt, "invalid input: invalid pack or asset id"},
      {"pack-b", "boom", std::nullopt, "invalid input: pack is not installed: pack-b"},
      {"pack-a", "bang", std::nullopt, "invalid input: asset is not installed: bang"},
      {"pack-a", "plain", "horizontal", "invalid input: asset has no horizontal variant: plain"},
      {"pack-a", "boom", "Horizontal", "invalid input: invalid orientation: Horizontal"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(read_pack_asset(roots, c.pack, c.asset, c.orientation)), c.expected);
}

TEST(ReadPackAsset, MissingHorizontalFileIsAnIoError) {
  PackRoots roots;
  fs::path dir = install_pack(roots, {asset("boom", "boom.svg", "boom-h.svg")});
  write_file(dir / "boom.svg", "<svg/>");
  // The manifest names boom-h.svg but it is absent: this gives an I/O error, while an unknown
  // asset id gives invalid input.
  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "boom", "horizontal")).rfind("I/O error: ", 0), 0u);
}

TEST(ReadPackAsset, LinksMustStayInsideThePack) {
  PackRoots roots;
  // "pack-ab" begins with the name "pack-a": a text-prefix check would let its files through.
  fs::path sibling = install_pack(roots, {asset("secret", "secret.svg")}, "pack-ab");
  // The sibling's file is real and readable, so only the containment check can refuse it.
  write_file(sibling / "secret.svg", "<svg>sibling</svg>");
  write_file(roots.root() / "outside.svg", "<svg>outside</svg>");
  fs::path dir = install_pack(roots, {asset("sibling", "sibling.svg"), asset("outside", "art/outside.svg"),
                                      asset("inside", "inside.svg"), asset("real", "art/real.svg")});
  fs::create_symlink(sibling / "secret.svg", dir / "sibling.svg");
  fs::create_directories(dir / "art");
  // A relative link with enough parent steps to climb out of the pack folder to the root's
  // outside.svg.
  fs::create_symlink("../../../../../outside.svg", dir / "art" / "outside.svg");
  write_file(dir / "art" / "real.svg", "<svg>inside</svg>");
  // A link that resolves inside the pack is followed and served.
  fs::create_symlink("art/real.svg", dir / "inside.svg");

  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "sibling", std::nullopt)),
            "invalid input: asset path escapes pack directory");
  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "outside", std::nullopt)),
            "invalid input: asset path escapes pack directory");
  auto inside = read_pack_asset(roots, "pack-a", "inside", std::nullopt);
  ASSERT_TRUE(inside) << inside.error().text();
  EXPECT_EQ(*inside, "<svg>inside</svg>");
}

TEST(ReadPackAsset, ArtworkMustBeTextInARegularFile) {
  PackRoots roots;
  fs::path dir = install_pack(roots, {asset("bytes", "bytes.svg"), asset("fifo", "fifo.svg", "pipe.svg")});
  // The byte 0xff is never valid in UTF-8, so the read fails as I/O rather than as invalid input.
  write_file(dir / "bytes.svg", "<svg>\xff</svg>");
  write_file(dir / "fifo.svg", "<svg/>");
  // A FIFO as the horizontal variant passes the listing (only `file` is checked there) and must not block.
  ASSERT_EQ(::mkfifo((dir / "pipe.svg").c_str(), 0600), 0);

  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "bytes", std::nullopt)),
            "I/O error: stream did not contain valid UTF-8");
  // The error names the file relative to the pack folder.
  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "fifo", "horizontal")),
            "invalid input: asset file is not a regular file: pipe.svg");
}

// Files written by hand get the same artwork checks as archive installs, but they are reported as
// invalid input rather than invalid archive.
TEST(ReadPackAsset, ArtworkPlacedByHandIsCheckedWhenServed) {
  PackRoots roots;
  fs::path dir = install_pack(
      roots, {asset("bomb", "bomb.svg"), asset("huge", "huge.svg"), asset("illustrator", "illustrator.svg")});
  write_file(dir / "bomb.svg", entity_bomb_svg());
  write_file(dir / "huge.svg", padded_svg(60'000'000));
  write_file(dir / "illustrator.svg", kIllustratorSvg);

  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "bomb", std::nullopt)),
            "invalid input: pack artwork expands its entities too far: bomb.svg");
  EXPECT_EQ(failure(read_pack_asset(roots, "pack-a", "huge", std::nullopt)),
            "invalid input: pack artwork is larger than 8 MiB: huge.svg");
  auto drawn = read_pack_asset(roots, "pack-a", "illustrator", std::nullopt);
  ASSERT_TRUE(drawn) << drawn.error().text();
  EXPECT_EQ(drawn->find("<!DOCTYPE"), std::string::npos);
  EXPECT_NE(drawn->find(kIllustratorRootExpanded), std::string::npos) << *drawn;
}

TEST(ReadPackAsset, CommandTakesItsArgumentsAndAnswersAJsonString) {
  auto roots = std::make_unique<PackRoots>();
  fs::path dir = install_pack(*roots, {asset("boom", "boom.svg")});
  write_file(dir / "boom.svg", "<svg a=\"1\"/>");
  // AppState takes ownership of roots, which is why dir was computed before the move.
  AppState state({}, std::move(roots));
  const CommandSpec* command = find_command("read_pack_asset");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->kind, CommandKind::Serial);

  // Each call builds a fresh Invocation and CommandCall from the shared state.
  auto run = [&](json arguments) {
    Invocation invocation{"read_pack_asset", std::move(arguments)};
    CommandCall call(invocation, state);
    return command->handler(call);
  };
  Reply absent = run({{"packId", "pack-a"}, {"assetId", "boom"}});
  EXPECT_EQ(absent.outcome, Reply::Outcome::Resolved);
  // The body is the artwork as a JSON string, with its inner quotes escaped.
  EXPECT_EQ(absent.body, R"("<svg a=\"1\"/>")");
  // A null orientation is treated like a missing one.
  EXPECT_EQ(run({{"packId", "pack-a"}, {"assetId", "boom"}, {"orientation", nullptr}}).body, absent.body);

  Reply missing = run({{"packId", "pack-a"}});
  EXPECT_EQ(missing.outcome, Reply::Outcome::Rejected);
  // The body is a JSON string holding the argument error, which names the missing key twice.
  EXPECT_EQ(
      missing.body,
      R"("invalid args `assetId` for command `read_pack_asset`: command read_pack_asset missing required key assetId")");
  // A number as the orientation is refused as a whole command, not treated as absent.
  EXPECT_EQ(run({{"packId", "pack-a"}, {"assetId", "boom"}, {"orientation", 1}}).outcome, Reply::Outcome::Rejected);
}

TEST(ReadPackAsset, CoreBubbleThroughTheCommandTable) {
  // The built-in pack as the build copies it beside the executable.
  class BuiltIn : public PackRoots {
   public:
    // Answers the folder two levels above the BRINDLEWORK_BUNDLED_PACKS path, so the bundled-pack
    // lookup beside the executable reaches that folder.
    Result<fs::path> executable_dir() const override {
      return fs::path(BRINDLEWORK_BUNDLED_PACKS).parent_path().parent_path();
    }
  };
  AppState state({}, std::make_unique<BuiltIn>());
  Invocation invocation{"read_pack_asset", json{{"packId", "quorvel-core-v1"}, {"assetId", "speech-round"}}};
  CommandCall call(invocation, state);
  Reply reply = find_command("read_pack_asset")->handler(call);
  ASSERT_EQ(reply.outcome, Reply::Outcome::Resolved) << reply.body;
  // The reply body is a JSON string, parsed first so the check sees the artwork text itself.
  EXPECT_EQ(json::parse(reply.body).get<std::string>().rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);

  Invocation listing{"list_installed_packs", json::object()};
  CommandCall list_call(listing, state);
  Reply packs = find_command("list_installed_packs")->handler(list_call);
  ASSERT_EQ(packs.outcome, Reply::Outcome::Resolved) << packs.body;
  json listed = json::parse(packs.body);
  // Exactly one pack is listed, the built-in one.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], "quorvel-core-v1");
  // The listing's JSON keeps the manifest's key order and shows manifestVersion 2 for the built-in
  // pack.
  EXPECT_EQ(packs.body.rfind(R"([{"manifestVersion":2,"id":"quorvel-core-v1","version":"1.0.0")", 0), 0u);
}

}  // namespace
}  // namespace brindlework
