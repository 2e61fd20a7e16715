#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "commands/packs/pack_manifest.hpp"
#include "lib/command_error.hpp"
#include "lib/relative_path.hpp"

namespace brindlework {

// The id of the pack shipped with the program; it leads every pack order.
inline constexpr std::string_view kCorePackId = "quorvel-core-v1";

// 1 to 64 characters of a-z, 0-9 and "-": pack, asset, category, template, panel and preset ids.
bool is_pack_identifier(std::string_view text);
// "#" and six hexadecimal digits in either case.
bool is_pack_preset_colour(std::string_view text);
// Empty or only Unicode white space (the ideographic space included).
bool is_blank(std::string_view text);
// Three dot-separated whole numbers without leading zeros, optional "-pre.release" and "+build" parts.
bool is_semantic_version(std::string_view text);
std::string_view default_asset_category();

// The first problem of a manifest, or success. `expected_id` is the pack folder's name (or, for an
// archive, the manifest's own id). Beyond the format's own rules it refuses what the page's schema
// refuses (lengths, ranges, the version form), so one accepted pack can never break the page's list.
Status validate_manifest(const PackManifest& manifest, std::string_view expected_id);

Status validate_asset(const SfxAsset& asset, std::string_view kind, std::set<std::string>& seen_ids);
// `categories` maps the pack's category ids to their groups.
Status validate_asset_categories(const SfxAsset& asset, std::string_view group,
                                 const std::map<std::string, std::string>& categories);

}  // namespace brindlework
