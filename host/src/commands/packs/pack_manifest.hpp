#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"

namespace brindlework {

// The content of "pack.json", versions 1 and 2. Field order is the order in which they are written.

struct LocalizedText {
  std::string ja;
  std::optional<std::string> en;
  std::optional<std::string> zh;
};

struct SfxAsset {
  std::string id;
  std::string file;  // the vertical artwork
  std::optional<std::string> file_horizontal;
  std::int64_t sort_order = 0;
  // Version 1: the asset's kind. Version 2: carried along, the group decides the kind.
  std::string category = "sfx";
  std::vector<std::string> category_ids;
  LocalizedText name;
};

struct AssetGroups {
  std::vector<SfxAsset> written;
  std::vector<SfxAsset> effects;
  std::vector<SfxAsset> bubbles;
};

struct PackCategory {
  std::string id;
  std::string group;
  std::int64_t sort_order = 0;
  LocalizedText name;
};

struct ColorPreset {
  std::string id;
  std::string fill;
  std::string stroke;
  std::int64_t sort_order = 0;
  std::optional<LocalizedText> name;
};

struct PackTemplatePanel {
  std::string id;
  std::vector<std::array<double, 2>> points;
};

struct PackTemplate {
  std::string id;
  LocalizedText name;
  double width = 0;
  double height = 0;
  std::vector<PackTemplatePanel> panels;
  std::int64_t sort_order = 0;
  std::optional<std::string> print_preset;
};

struct PackManifest {
  std::uint8_t manifest_version = 0;
  std::string id;
  std::string version;
  std::string author;
  LocalizedText name;
  std::optional<LocalizedText> description;
  std::optional<std::vector<SfxAsset>> sfx;  // version 1 only
  std::optional<AssetGroups> assets;         // version 2 only
  std::vector<PackCategory> categories;
  std::vector<ColorPreset> color_presets;
  std::vector<PackTemplate> templates;
};

// Reads "pack.json" text: strict JSON (repeated keys refused), unknown keys ignored, missing fields,
// wrong types and out-of-range numbers refused. Every failure is a Json error naming where it lies.
Result<PackManifest> parse_pack_manifest(std::string_view text);
Result<PackManifest> read_pack_manifest(const nlohmann::json& value);

// Compact, keys in the manifest's own order, absent optional keys left out.
nlohmann::ordered_json manifest_to_json(const PackManifest& manifest);
std::string encode_manifest_list(const std::vector<PackManifest>& manifests);

// Every asset in listing order (version 1: `sfx`; version 2: written, effects, bubbles) with its kind
// and group ("" for version 1, which has no groups).
struct AssetSlot {
  const SfxAsset& asset;
  std::string_view kind;
  std::string_view group;
};
std::vector<AssetSlot> manifest_assets(const PackManifest& manifest);

}  // namespace brindlework
