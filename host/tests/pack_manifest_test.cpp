/*
 * Tests the pack manifest code. parse_pack_manifest turns JSON text into a PackManifest, or an
 * error naming the field path, line and column. validate_manifest applies the pack rules against
 * the expected folder id and reports the first broken one. manifest_to_json writes a manifest back
 * in a fixed key order with defaults filled in. is_safe_relative_path decides which asset paths
 * are accepted. The helpers build manifests as json values whose extra keys replace defaults
 * whole, and outcome runs reading and then validation so that one string holds the first failure,
 * or "" for a valid pack.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_manifest.hpp"

namespace brindlework {
namespace {

using json = nlohmann::json;

// An asset whose file is art/<id>.svg. Keys in `extra` replace these defaults whole.
json asset(const std::string& id, json extra = json::object()) {
  json value = {{"id", id}, {"file", "art/" + id + ".svg"}, {"name", {{"ja", id}}}};
  value.update(extra);
  return value;
}

// Its id "pack-a" matches the default expected id of outcome, so v1() on its own is a valid
// manifest.
json v1(json extra = json::object()) {
  json value = {{"manifestVersion", 1},
                {"id", "pack-a"},
                {"version", "1.0.0"},
                {"author", "someone"},
                {"name", {{"ja", "パック"}}}};
  value.update(extra);
  return value;
}

json v2(json assets, json extra = json::object()) {
  // Turns v1 into version 2 with one category per group: "loud" for written, "glow" for effect and
  // "round" for bubble, which the asset cases refer to. `extra` is applied last so that a case can
  // add keys such as sfx.
  json value = v1({{"manifestVersion", 2},
                   {"categories",
                    {{{"id", "loud"}, {"group", "written"}, {"name", {{"ja", "大"}}}},
                     {{"id", "glow"}, {"group", "effect"}, {"name", {{"ja", "光"}}}},
                     {{"id", "round"}, {"group", "bubble"}, {"name", {{"ja", "丸"}}}}}},
                   {"assets", assets}});
  value.update(extra);
  return value;
}

json panel(const std::string& id, int points = 3) {
  json list = json::array();
  // Point i is (i, 2i), so the default three points are (0,0), (1,2) and (2,4), as the writing
  // test shows. Three is also the fewest points a panel may have.
  for (int i = 0; i < points; ++i) list.push_back({i, i * 2});
  return {{"id", id}, {"points", list}};
}

json tmpl(const std::string& id, json extra = json::object()) {
  // A 100 by 140 template with one valid panel, so a failing case can only come from the key it
  // overrides.
  json value = {{"id", id}, {"name", {{"ja", "型"}}}, {"width", 100}, {"height", 140}, {"panels", {panel("p")}}};
  value.update(extra);
  return value;
}

json templates(int count) {
  json list = json::array();
  // Ids t0, t1 and so on are distinct, so only the count can make such a list invalid.
  for (int i = 0; i < count; ++i) list.push_back(tmpl("t" + std::to_string(i)));
  return list;
}

json preset(const std::string& id, const std::string& fill, const std::string& stroke = "#000000") {
  return {{"id", id}, {"fill", fill}, {"stroke", stroke}};
}

// The text of the first failure ("" for none) of reading and then validating `text`.
std::string outcome(const std::string& text, const std::string& expected_id = "pack-a") {
  auto manifest = parse_pack_manifest(text);
  if (!manifest) return manifest.error().text();
  auto status = validate_manifest(*manifest, expected_id);
  return status ? "" : status.error().text();
}

// Each case breaks one rule. Where a manifest breaks two, only the message of the rule checked
// first appears, which pins down the order.
TEST(PackManifestValidation, RulesInCheckOrder) {
  struct Case {
    const char* label;
    json manifest;
    std::string expected;
  };
  // 64 letters, an id length that the last case shows is still accepted.
  const std::string sixty_chars(64, 'a');
  // A text of only spaces, tab and U+3000 counts as blank. A version 2 manifest with an empty sfx
  // list is refused just like one with a filled list. categoryIds may be a single string.
  const Case cases[] = {
      {"v1 without assets", v1(), ""},
      {"v2 with empty groups", v2(json::object()), ""},
      {"version 3", v1({{"manifestVersion", 3}}), "unsupported format: manifest version 3 is not supported"},
      {"version 0", v1({{"manifestVersion", 0}}), "unsupported format: manifest version 0 is not supported"},
      {"id differs from folder", v1({{"id", "pack-b"}}), "invalid input: pack id does not match its directory"},
      {"upper-case id", v1({{"id", "Pack-a"}}), "invalid input: pack id does not match its directory"},
      {"blank author", v1({{"author", " \u3000\t"}}), "invalid input: pack author and Japanese name are required"},
      {"blank name", v1({{"name", {{"ja", "\u3000"}}}}), "invalid input: pack author and Japanese name are required"},
      {"v1 with grouped assets", v1({{"assets", json::object()}}),
       "invalid input: manifest version 1 cannot contain grouped assets"},
      {"v2 with an empty sfx", v2(json::object(), {{"sfx", json::array()}}),
       "invalid input: manifest version 2 requires assets and cannot contain sfx"},
      {"v2 without assets", v1({{"manifestVersion", 2}}),
       "invalid input: manifest version 2 requires assets and cannot contain sfx"},
      {"category of no group", v1({{"categories", {{{"id", "c"}, {"group", "sticker"}, {"name", {{"ja", "c"}}}}}}}),
       "invalid input: invalid or duplicate category: c"},
      {"repeated category",
       v1({{"categories",
            {{{"id", "c"}, {"group", "bubble"}, {"name", {{"ja", "c"}}}},
             {{"id", "c"}, {"group", "effect"}, {"name", {{"ja", "c"}}}}}}}),
       "invalid input: invalid or duplicate category: c"},
      {"same asset id in two groups",
       v2({{"written", {asset("twin", {{"categoryIds", "loud"}})}},
           {"effects", {asset("twin", {{"categoryIds", "glow"}})}}}),
       "invalid input: invalid or duplicate asset id: twin"},
      {"v1 asset of another kind", v1({{"sfx", {asset("a", {{"category", "sticker"}})}}}),
       "invalid input: invalid asset category: sticker"},
      {"v2 asset's own category is not looked at",
       v2({{"bubbles", {asset("b", {{"category", "sticker"}, {"categoryIds", "round"}})}}}), ""},
      {"unsafe file", v1({{"sfx", {asset("a", {{"file", "../a.svg"}})}}}),
       "invalid input: unsafe asset path: ../a.svg"},
      {"empty horizontal file", v1({{"sfx", {asset("a", {{"fileHorizontal", ""}})}}}),
       "invalid input: unsafe asset path: "},
      {"v2 asset without categories", v2({{"written", {asset("w", {{"categoryIds", json::array()}})}}}),
       "invalid input: asset w requires categoryIds"},
      {"v2 asset in a category of another group", v2({{"bubbles", {asset("b", {{"categoryIds", {"glow"}}})}}}),
       "invalid input: asset b has invalid categoryId: glow"},
      {"categoryId alias", v2({{"effects", {asset("e", {{"categoryId", "glow"}})}}}), ""},
      {"61 templates, the first invalid too",
       v1({{"templates",
            [] {
              // Sixty-one templates with an invalid first one still report the count, so the count
              // is checked before any single template.
              json list = templates(61);
              list[0]["id"] = "Bad";
              return list;
            }()}}),
       "invalid input: a pack may contain at most 60 templates"},
      {"60 templates", v1({{"templates", templates(60)}}), ""},
      {"repeated template", v1({{"templates", {tmpl("t"), tmpl("t")}}}),
       "invalid input: invalid or duplicate template id: t"},
      {"template without a name", v1({{"templates", {tmpl("t", {{"name", {{"ja", " "}}}})}}}),
       "invalid input: template t needs a Japanese name"},
      {"template of zero width", v1({{"templates", {tmpl("t", {{"width", 0}})}}}),
       "invalid input: template t has an invalid size"},
      {"template without panels", v1({{"templates", {tmpl("t", {{"panels", json::array()}})}}}),
       "invalid input: template t must have 1-20 panels"},
      {"repeated panel", v1({{"templates", {tmpl("t", {{"panels", {panel("p"), panel("p")}}})}}}),
       "invalid input: invalid or duplicate panel id in template t: p"},
      {"panel of two points", v1({{"templates", {tmpl("t", {{"panels", {panel("p", 2)}}})}}}),
       "invalid input: panel p in template t must have 3-64 points"},
      {"panel of 65 points", v1({{"templates", {tmpl("t", {{"panels", {panel("p", 65)}}})}}}),
       "invalid input: panel p in template t must have 3-64 points"},
      {"templates are checked before colour presets",
       v1({{"templates", {tmpl("t", {{"width", -1}})}}, {"colorPresets", {preset("c", "#fff")}}}),
       "invalid input: template t has an invalid size"},
      {"repeated colour preset", v1({{"colorPresets", {preset("c", "#000000"), preset("c", "#000000")}}}),
       "invalid input: invalid or duplicate color preset id: c"},
      {"three-digit colour", v1({{"colorPresets", {preset("c", "#fff")}}}), "invalid input: invalid color preset: c"},
      {"seven-digit colour", v1({{"colorPresets", {preset("c", "#abcdef0")}}}),
       "invalid input: invalid color preset: c"},
      {"mixed-case colour", v1({{"colorPresets", {preset("c", "#ABCdef", "#00ff00")}}}), ""},
      {"id of 64 characters", v1({{"id", sixty_chars}}), ""},
  };
  for (const auto& c : cases) {
    // Only the 64-character case names its own id as the folder. Every other case is checked
    // against "pack-a", which is why "Pack-a" and "pack-b" read as a directory mismatch.
    const std::string expected_id = c.manifest.value("id", std::string()) == sixty_chars ? sixty_chars : "pack-a";
    EXPECT_EQ(outcome(c.manifest.dump(), expected_id), c.expected) << c.label;
  }
}

// What the page's schema refuses is refused here too, so one pack cannot empty the page's pack list.
TEST(PackManifestValidation, RefusesWhatThePageRefuses) {
  struct Case {
    const char* label;
    json manifest;
    std::string expected;
  };
  // 256 letters, one past the 255-character limit on texts.
  const std::string long_text(256, 'a');
  // Versions need three parts without leading zeros, and a hyphen must be followed by a non-empty
  // pre-release. sortOrder must not exceed 2^53 - 1 = 9007199254740991, which 1 << 60 does. The
  // path case is 497 letters plus ".svg", 501 characters in all.
  const Case cases[] = {
      {"two-part version", v1({{"version", "1.0"}}),
       "invalid input: pack version must be a semantic version such as 1.0.0: 1.0"},
      {"leading zero in version", v1({{"version", "1.02.3"}}),
       "invalid input: pack version must be a semantic version such as 1.0.0: 1.02.3"},
      {"empty pre-release", v1({{"version", "1.2.3-"}}),
       "invalid input: pack version must be a semantic version such as 1.0.0: 1.2.3-"},
      {"pre-release and build", v1({{"version", "0.10.2-beta.1+build-7.x"}}), ""},
      {"author of 256 characters", v1({{"author", long_text}}),
       "invalid input: pack author must be at most 255 characters"},
      {"author of 255 astral characters counts twice",
       v1({{"author",
            [] {
              std::string text;
              // Each pass adds one character outside the Basic Multilingual Plane. Counted twice
              // each, 128 of them make 256, one past 255.
              for (int i = 0; i < 128; ++i) text += "\U0001F4A5";
              return text;
            }()}}),
       "invalid input: pack author must be at most 255 characters"},
      {"empty English name", v1({{"name", {{"ja", "名"}, {"en", ""}}}}),
       "invalid input: pack name must have texts of 1-255 characters"},
      {"long asset name", v1({{"sfx", {asset("a", {{"name", {{"ja", long_text}}}})}}}),
       "invalid input: name of asset a must have texts of 1-255 characters"},
      {"sortOrder beyond 2^53 - 1", v1({{"sfx", {asset("a", {{"sortOrder", 1LL << 60}})}}}),
       "invalid input: sortOrder of asset a is out of range"},
      {"path of 501 characters", v1({{"sfx", {asset("a", {{"file", std::string(497, 'a') + ".svg"}})}}}),
       // The message quotes the first 200 characters of the refused path.
       "invalid input: asset path is too long: " + std::string(200, 'a') + "\xE2\x80\xA6"},
      {"upper-case category on a v1 asset", v1({{"sfx", {asset("a", {{"categoryIds", {"Loud"}}})}}}),
       "invalid input: asset a has invalid categoryId: Loud"},
      {"repeated category on a v2 asset", v2({{"written", {asset("w", {{"categoryIds", {"loud", "loud"}}})}}}),
       "invalid input: asset w has duplicate categoryId: loud"},
      {"long print preset", v1({{"templates", {tmpl("t", {{"printPreset", std::string(65, 'B')}})}}}),
       "invalid input: template t has a print preset longer than 64 characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.manifest.dump()), c.expected) << c.label;
}

TEST(PackManifestReading, FailuresNameTheFieldAndPlace) {
  struct Case {
    const char* label;
    std::string text;
    std::string expected;
  };
  // For manifestVersion, 300 is past the u8 range of 0 to 255. Giving both categoryIds and
  // categoryId reads as a duplicate categoryIds, because the second key is accepted in place of
  // the first.
  const Case cases[] = {
      {"not an object", R"("pack")", "JSON error: invalid type: string \"pack\", expected struct PackManifest"},
      {"missing author", R"({"manifestVersion":1,"id":"pack-a","version":"1.0.0","name":{"ja":"a"}})",
       "JSON error: missing field `author`"},
      {"missing asset file", v1({{"sfx", {{{"id", "a"}, {"name", {{"ja", "a"}}}}}}}).dump(),
       "JSON error: missing field `file` in sfx[0]"},
      {"name of the wrong type", v1({{"name", "パック"}}).dump(),
       "JSON error: invalid type: string \"パック\", expected struct LocalizedText in name"},
      {"version 300", v1({{"manifestVersion", 300}}).dump(),
       "JSON error: invalid value: integer `300`, expected u8 in manifestVersion"},
      {"fractional sortOrder", v1({{"sfx", {asset("a", {{"sortOrder", 1.5}})}}}).dump(),
       "JSON error: invalid type: floating point `1.5`, expected i64 in sfx[0].sortOrder"},
      {"categoryIds of numbers", v1({{"sfx", {asset("a", {{"categoryIds", {1}}})}}}).dump(),
       "JSON error: data did not match any variant of untagged enum OneOrMany in sfx[0].categoryIds"},
      {"both category keys", v1({{"sfx", {asset("a", {{"categoryIds", "x"}, {"categoryId", "y"}})}}}).dump(),
       "JSON error: duplicate field `categoryIds` in sfx[0].categoryIds"},
      {"point of three numbers",
       v1({{"templates", {tmpl("t", {{"panels", {{{"id", "p"}, {"points", {{0, 0, 0}}}}}}})}}}).dump(),
       "JSON error: invalid length 3, expected an array of length 2 in templates[0].panels[0].points[0]"},
      {"null templates", v1({{"templates", nullptr}}).dump(),
       "JSON error: invalid type: null, expected a sequence in templates"},
  };
  // Each message goes on with the line and column where the value begins.
  for (const auto& c : cases) {
    const std::string text = outcome(c.text);
    // Only the prefix must match, since every message goes on with its position.
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << c.label;
    // The search starts after the prefix, so the position found follows the message. Every text
    // here is dumped on one line, which is why the line is 1.
    EXPECT_NE(text.find(" at line 1 column ", c.expected.size()), std::string::npos) << text;
  }

  // A repeated key is refused by the strict reader before any field is looked at.
  // It names the line and column of the repeat like every other reader failure.
  EXPECT_EQ(outcome("{\"manifestVersion\":1,\n \"id\":\"pack-a\",\n \"id\":\"pack-a\"}"),
            "JSON error: duplicate key \"id\" at line 3 column 2");
}

TEST(PackManifestReading, PositionsCountLinesAndColumns) {
  const std::string text =
      "{\n"
      "  \"manifestVersion\": 1, \"id\": \"pack-a\", \"version\": \"1.0.0\", \"author\": \"a\",\n"
      "  \"name\": {\"ja\": \"a\"},\n"
      "  \"sfx\": [\n"
      "    {\"id\": \"x\", \"file\": \"x.svg\", \"name\": {\"ja\": \"x\"}},\n"
      "    {\"id\": \"y\", \"file\": \"y.svg\", \"sortOrder\": \"2\", \"name\": {\"ja\": \"y\"}}\n"
      "  ]\n"
      "}\n";
  // Columns count from 1. On the sixth line, the opening quote of the string "2" given for
  // sortOrder is the 47th character.
  EXPECT_EQ(outcome(text),
            "JSON error: invalid type: string \"2\", expected i64 in sfx[1].sortOrder at line 6 column 47");
}

TEST(PackManifestReading, NullOptionalsAreAbsentAndUnknownKeysIgnored) {
  // A null description or fileHorizontal is read as absent, and unknown keys such as "shade" and
  // "extra" are ignored rather than refused.
  auto manifest = parse_pack_manifest(
      v1({{"description", nullptr}, {"sfx", {asset("a", {{"fileHorizontal", nullptr}, {"shade", 3}})}}, {"extra", {1}}})
          .dump());
  ASSERT_TRUE(manifest) << manifest.error().text();
  EXPECT_FALSE(manifest->description);
  ASSERT_TRUE(manifest->sfx);
  EXPECT_FALSE((*manifest->sfx)[0].file_horizontal);
  // An asset that gives no category gets default_asset_category().
  EXPECT_EQ((*manifest->sfx)[0].category, default_asset_category());
}

TEST(PackManifestWriting, KeysInOrderDefaultsWrittenAbsentOptionalsLeftOut) {
  // Asset "a" uses the categoryId key, which is written back as a categoryIds list. Default
  // sortOrder and category are written, categories comes out as an empty list, and numbers such as
  // width come back as floats like 100.0.
  auto manifest = parse_pack_manifest(v1({{"sfx", {asset("a", {{"categoryId", "x"}}), asset("b")}},
                                          {"colorPresets", {preset("c", "#000000")}},
                                          {"templates", {tmpl("t")}}})
                                          .dump());
  ASSERT_TRUE(manifest) << manifest.error().text();
  EXPECT_EQ(
      manifest_to_json(*manifest).dump(),
      R"({"manifestVersion":1,"id":"pack-a","version":"1.0.0","author":"someone","name":{"ja":"パック"},)"
      R"("sfx":[{"id":"a","file":"art/a.svg","sortOrder":0,"category":"sfx","categoryIds":["x"],"name":{"ja":"a"}},)"
      R"({"id":"b","file":"art/b.svg","sortOrder":0,"category":"sfx","name":{"ja":"b"}}],"categories":[],)"
      R"("colorPresets":[{"id":"c","fill":"#000000","stroke":"#000000","sortOrder":0}],)"
      R"("templates":[{"id":"t","name":{"ja":"型"},"width":100.0,"height":140.0,)"
      R"("panels":[{"id":"p","points":[[0.0,0.0],[1.0,2.0],[2.0,4.0]]}],"sortOrder":0}]})");

  // A version 2 manifest writes all three asset groups even when they are empty, and leaves out
  // sfx.
  auto grouped = parse_pack_manifest(v2(json::object()).dump());
  ASSERT_TRUE(grouped);
  const std::string written = manifest_to_json(*grouped).dump();
  EXPECT_NE(written.find(R"("assets":{"written":[],"effects":[],"bubbles":[]})"), std::string::npos) << written;
  EXPECT_EQ(written.find(R"("sfx")"), std::string::npos);
}

// The host's path rule beside the page's: the page's table for the same texts is in
// interface/src/packs/manifest.test.ts. They agree except where only the host looks (drive, NUL).
TEST(PackPathRule, SafeRelativePaths) {
  struct Case {
    std::string path;
    bool safe;
  };
  // ".." matters only as a whole segment, so "a..b" passes, and the drive check looks only at the
  // start, so "dir/C:a.svg" passes. The NUL case uses the length constructor, because a plain
  // literal would stop at the NUL and test just "a".
  const Case cases[] = {
      {"a.svg", true},       {"dir/sub/a.svg", true}, {"a..b/c.svg", true},
      {"a//b.svg", false},   {"a/./b.svg", false},    {"a/", false},
      {"", false},           {"./a.svg", false},      {"a/../b.svg", false},
      {"..", false},         {"/a.svg", false},       {"a\\b.svg", false},
      {"C:/a.svg", false},   {"c:a.svg", false},      {std::string("a\0b.svg", 7), false},
      {"dir/C:a.svg", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_safe_relative_path(c.path), c.safe) << c.path;
}

TEST(PackManifestValidation, ShippedCorePackIsValid) {
  // BRINDLEWORK_SOURCE_DIR comes from the build. The pack's folder name is passed as the expected
  // id, the same way a listing would compare it.
  std::ifstream file(std::string(BRINDLEWORK_SOURCE_DIR) + "/resources/packs/quorvel-core-v1/pack.json");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(outcome(text.str(), "quorvel-core-v1"), "");
}

}  // namespace
}  // namespace brindlework
