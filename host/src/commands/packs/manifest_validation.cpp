/*
 * Checks a parsed pack manifest and stops at the first problem. validate_manifest checks in a
 * fixed order: the manifest version, the id against the expected name, author and Japanese name,
 * the version-specific asset shape, and then categories. The categories fill an id-to-group map
 * that version 2 assets are matched against. Next come each asset, templates and colour presets,
 * and PageLimits last. PageLimits records only its first failure and keeps walking, so its own
 * walking order decides which message is returned. Text lengths are counted in UTF-16 units by
 * decoding UTF-8 code points.
 */
#include "commands/packs/manifest_validation.hpp"

#include <cmath>
#include <cstdint>
#include <vector>
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

constexpr std::size_t kMaxTemplates = 60;
constexpr std::size_t kMaxPanels = 20;
constexpr std::size_t kMinPoints = 3;
constexpr std::size_t kMaxPoints = 64;
// The page's schema limits (its strings count UTF-16 units; its numbers are doubles).
constexpr std::size_t kMaxTextUnits = 255;
constexpr std::size_t kMaxPathUnits = 500;
constexpr std::size_t kMaxPrintPresetUnits = 64;
constexpr std::int64_t kMaxSafeInteger = 9007199254740991;  // 2^53 - 1

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decodes valid UTF-8 (the JSON reader has checked it) one code point at a time.
template <typename Visit>
void for_each_code_point(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four. Its payload bits are masked, and each continuation byte adds six bits. For example,
    // 0xE3 0x81 0x82 gives 3, then 0xC1, then 0x3042.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The bound on i + k stops a truncated sequence at the end of the text.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    visit(code);
    i += length;
  }
}

bool is_unicode_space(char32_t c) {
  // Tab through carriage return, space, the no-break spaces, the other space separators and the
  // line and paragraph separators, up to the ideographic space U+3000.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  // Code points from U+10000 take a surrogate pair, so U+1F600 counts as 2 units and "あ" as 1.
  for_each_code_point(text, [&](char32_t c) { units += c >= 0x10000 ? 2 : 1; });
  return units;
}

// Both bounds are inclusive.
bool within_units(std::string_view text, std::size_t min, std::size_t max) {
  std::size_t units = utf16_length(text);
  return units >= min && units <= max;
}

// "0" and "10" pass; "", "01" and "1a" fail.
bool is_whole_number(std::string_view part) {
  if (part.empty()) return false;
  for (char c : part) {
    if (!is_ascii_digit(c)) return false;
  }
  return part.size() == 1 || part.front() != '0';
}

// Dot-separated non-empty runs of letters, digits and "-".
bool is_identifier_run_list(std::string_view text) {
  // run counts the characters since the last dot. "rc.1" passes; ".rc", "rc..1" and "rc." fail, as
  // does an empty text.
  std::size_t run = 0;
  for (char c : text) {
    if (c == '.') {
      if (run == 0) return false;
      run = 0;
    } else if (is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') {
      ++run;
    } else {
      return false;
    }
  }
  return run > 0;
}

Status invalid(std::string message) { return CommandError::invalid_input(std::move(message)); }

// Fills groups with each category's id and group for validate_asset_categories. A repeated id is
// refused because groups already holds it.
Status validate_categories(const PackManifest& manifest, std::map<std::string, std::string>& groups) {
  for (const auto& category : manifest.categories) {
    bool valid_group = category.group == "effect" || category.group == "bubble" || category.group == "written";
    if (!is_pack_identifier(category.id) || is_blank(category.name.ja) || !valid_group ||
        groups.contains(category.id)) {
      return invalid("invalid or duplicate category: " + clip_for_message(category.id));
    }
    groups.emplace(category.id, category.group);
  }
  return success();
}

Status validate_templates(const PackManifest& manifest) {
  if (manifest.templates.size() > kMaxTemplates) {
    return invalid("a pack may contain at most " + std::to_string(kMaxTemplates) + " templates");
  }
  // Template ids are unique across the pack; panel ids only within their own template.
  std::set<std::string> template_ids;
  for (const auto& tmpl : manifest.templates) {
    if (!is_pack_identifier(tmpl.id) || !template_ids.insert(tmpl.id).second) {
      return invalid("invalid or duplicate template id: " + clip_for_message(tmpl.id));
    }
    if (is_blank(tmpl.name.ja)) return invalid("template " + clip_for_message(tmpl.id) + " needs a Japanese name");
    // NaN and infinity fail isfinite; zero or negative sizes fail too.
    if (!std::isfinite(tmpl.width) || !std::isfinite(tmpl.height) || tmpl.width <= 0 || tmpl.height <= 0) {
      return invalid("template " + clip_for_message(tmpl.id) + " has an invalid size");
    }
    if (tmpl.panels.empty() || tmpl.panels.size() > kMaxPanels) {
      return invalid("template " + clip_for_message(tmpl.id) + " must have 1-" + std::to_string(kMaxPanels) +
                     " panels");
    }
    std::set<std::string> panel_ids;
    for (const auto& panel : tmpl.panels) {
      if (!is_pack_identifier(panel.id) || !panel_ids.insert(panel.id).second) {
        return invalid("invalid or duplicate panel id in template " + clip_for_message(tmpl.id) + ": " +
                       clip_for_message(panel.id));
      }
      if (panel.points.size() < kMinPoints || panel.points.size() > kMaxPoints) {
        return invalid("panel " + clip_for_message(panel.id) + " in template " + clip_for_message(tmpl.id) +
                       " must have " + std::to_string(kMinPoints) + "-" + std::to_string(kMaxPoints) + " points");
      }
      for (const auto& point : panel.points) {
        if (!std::isfinite(point[0]) || !std::isfinite(point[1])) {
          return invalid("panel " + clip_for_message(panel.id) + " in template " + clip_for_message(tmpl.id) +
                         " has a non-finite point");
        }
      }
    }
  }
  return success();
}

Status validate_color_presets(const PackManifest& manifest) {
  std::set<std::string> preset_ids;
  for (const auto& preset : manifest.color_presets) {
    if (!is_pack_identifier(preset.id) || !preset_ids.insert(preset.id).second) {
      return invalid("invalid or duplicate color preset id: " + clip_for_message(preset.id));
    }
    if (!is_pack_preset_colour(preset.fill) || !is_pack_preset_colour(preset.stroke)) {
      return invalid("invalid color preset: " + clip_for_message(preset.id));
    }
  }
  return success();
}

// What the page's schema would refuse among manifests the rules above accept. Checked last so that
// every manifest that fails those rules keeps its own message.
class PageLimits {
 public:
  // Version and author return at once. Every later check only records through fail. For example,
  // an over-long pack name hides an out-of-range sortOrder found after it.
  Status check(const PackManifest& manifest) {
    if (!is_semantic_version(manifest.version)) {
      return invalid("pack version must be a semantic version such as 1.0.0: " + clip_for_message(manifest.version));
    }
    if (!within_units(manifest.author, 1, kMaxTextUnits)) {
      return invalid("pack author must be at most " + std::to_string(kMaxTextUnits) + " characters");
    }
    text(manifest.name, "pack name");
    if (manifest.description) text(*manifest.description, "pack description");
    for (const auto& category : manifest.categories) {
      sort_order(category.sort_order, "category " + clip_for_message(category.id));
      text(category.name, "name of category " + clip_for_message(category.id));
    }
    // Covers every asset slot manifest_assets yields for either manifest version.
    for (const auto& slot : manifest_assets(manifest)) asset(slot.asset, manifest.manifest_version);
    for (const auto& preset : manifest.color_presets) {
      sort_order(preset.sort_order, "color preset " + clip_for_message(preset.id));
      if (preset.name) text(*preset.name, "name of color preset " + clip_for_message(preset.id));
    }
    for (const auto& tmpl : manifest.templates) {
      sort_order(tmpl.sort_order, "template " + clip_for_message(tmpl.id));
      text(tmpl.name, "name of template " + clip_for_message(tmpl.id));
      if (tmpl.print_preset && utf16_length(*tmpl.print_preset) > kMaxPrintPresetUnits) {
        fail("template " + clip_for_message(tmpl.id) + " has a print preset longer than " +
             std::to_string(kMaxPrintPresetUnits) + " characters");
      }
    }
    return first_ ? Status(*first_) : success();
  }

 private:
  // Only the first message is kept; later failures are dropped.
  void fail(std::string message) {
    if (!first_) first_ = CommandError::invalid_input(std::move(message));
  }
  void text(const LocalizedText& value, const std::string& place) {
    // The Japanese text is always required at 1-255 units; English and Chinese only when present.
    bool ok = within_units(value.ja, 1, kMaxTextUnits) && (!value.en || within_units(*value.en, 1, kMaxTextUnits)) &&
              (!value.zh || within_units(*value.zh, 1, kMaxTextUnits));
    if (!ok) fail(place + " must have texts of 1-" + std::to_string(kMaxTextUnits) + " characters");
  }
  void sort_order(std::int64_t value, const std::string& place) {
    // These bounds are the integers a double holds exactly: 2^53 - 1 passes and 2^53 fails.
    if (value < -kMaxSafeInteger || value > kMaxSafeInteger) fail("sortOrder of " + place + " is out of range");
  }
  void path(const std::string& value) {
    if (utf16_length(value) > kMaxPathUnits) fail("asset path is too long: " + clip_for_message(value));
  }
  // Path safety was checked by validate_asset; here only path length is checked. For version 1 it
  // also checks the category ids' form and repeats.
  void asset(const SfxAsset& item, int manifest_version) {
    sort_order(item.sort_order, "asset " + clip_for_message(item.id));
    text(item.name, "name of asset " + clip_for_message(item.id));
    path(item.file);
    if (item.file_horizontal) path(*item.file_horizontal);
    std::set<std::string> seen;
    for (const auto& category_id : item.category_ids) {
      // Version 2 ids were matched against the pack's categories already; version 1 ids only need the form.
      if (manifest_version == 1 && !is_pack_identifier(category_id)) {
        fail("asset " + clip_for_message(item.id) + " has invalid categoryId: " + clip_for_message(category_id));
      }
      // seen is per asset, so the same category id on two different assets is allowed.
      if (!seen.insert(category_id).second)
        fail("asset " + clip_for_message(item.id) + " has duplicate categoryId: " + clip_for_message(category_id));
    }
  }

  std::optional<CommandError> first_;
};

}  // namespace

// Works on bytes, so any non-ASCII byte fails and the 64 limit counts bytes.
bool is_pack_identifier(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || is_ascii_digit(c) || c == '-')) return false;
  }
  return true;
}

bool is_pack_preset_colour(std::string_view text) {
  // "#1a2B3c" passes; "#fff" fails on length.
  if (text.size() != 7 || text[0] != '#') return false;
  for (char c : text.substr(1)) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

bool is_blank(std::string_view text) {
  bool blank = true;
  // An empty text stays blank because the lambda never runs.
  for_each_code_point(text, [&](char32_t c) { blank = blank && is_unicode_space(c); });
  return blank;
}

bool is_semantic_version(std::string_view text) {
  std::string_view build;
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    build = text.substr(plus + 1);
    text = text.substr(0, plus);
    if (!is_identifier_run_list(build)) return false;
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    if (!is_identifier_run_list(text.substr(dash + 1))) return false;
    text = text.substr(0, dash);
  }
  std::size_t first = text.find('.');
  if (first == std::string_view::npos) return false;
  std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  return is_whole_number(text.substr(0, first)) && is_whole_number(text.substr(first + 1, second - first - 1)) &&
         is_whole_number(text.substr(second + 1));
}

std::string_view default_asset_category() { return "sfx"; }

// seen_ids is shared by every slot of a manifest, so asset ids must be unique across all kinds.
Status validate_asset(const SfxAsset& asset, std::string_view kind, std::set<std::string>& seen_ids) {
  if (!is_pack_identifier(asset.id) || !seen_ids.insert(asset.id).second) {
    return invalid("invalid or duplicate asset id: " + clip_for_message(asset.id));
  }
  if (kind != "sfx" && kind != "effect" && kind != "bubble") {
    return invalid("invalid asset category: " + std::string(kind));
  }
  if (!is_safe_relative_path(asset.file)) return invalid("unsafe asset path: " + clip_for_message(asset.file));
  if (asset.file_horizontal && !is_safe_relative_path(*asset.file_horizontal)) {
    return invalid("unsafe asset path: " + clip_for_message(*asset.file_horizontal));
  }
  return success();
}

Status validate_asset_categories(const SfxAsset& asset, std::string_view group,
                                 const std::map<std::string, std::string>& categories) {
  // An empty list is refused. Each id must name a category of exactly this group, so an "effect"
  // category on a "bubble" asset fails.
  if (asset.category_ids.empty()) return invalid("asset " + clip_for_message(asset.id) + " requires categoryIds");
  for (const auto& category_id : asset.category_ids) {
    auto found = categories.find(category_id);
    if (found == categories.end() || found->second != group) {
      return invalid("asset " + clip_for_message(asset.id) +
                     " has invalid categoryId: " + clip_for_message(category_id));
    }
  }
  return success();
}

Status validate_manifest(const PackManifest& manifest, std::string_view expected_id) {
  const int version = manifest.manifest_version;
  // An unknown version gets the unsupported-format error rather than invalid input.
  if (version != 1 && version != 2) {
    return CommandError::unsupported_format("manifest version " + std::to_string(version) + " is not supported");
  }
  if (!is_pack_identifier(manifest.id) || manifest.id != expected_id) {
    return invalid("pack id does not match its directory");
  }
  if (is_blank(manifest.author) || is_blank(manifest.name.ja)) {
    return invalid("pack author and Japanese name are required");
  }
  // Version 1 may not have assets; version 2 must have assets and no sfx.
  if (version == 1 && manifest.assets) return invalid("manifest version 1 cannot contain grouped assets");
  if (version == 2 && (!manifest.assets || manifest.sfx)) {
    return invalid("manifest version 2 requires assets and cannot contain sfx");
  }

  std::map<std::string, std::string> groups;
  // Categories come first because version 2 asset checks read the groups map they fill.
  if (auto status = validate_categories(manifest, groups); !status) return status;

  std::set<std::string> seen_assets;
  for (const auto& slot : manifest_assets(manifest)) {
    if (auto status = validate_asset(slot.asset, slot.kind, seen_assets); !status) return status;
    if (version == 2) {
      if (auto status = validate_asset_categories(slot.asset, slot.group, groups); !status) return status;
    }
  }

  if (auto status = validate_templates(manifest); !status) return status;
  if (auto status = validate_color_presets(manifest); !status) return status;
  return PageLimits().check(manifest);
}

}  // namespace brindlework
