/*
 * Gives the page one asset's SVG text. read_pack_asset first checks the ids' form and loads every
 * pack through load_all_packs. It then finds the asset among its pack's manifest slots and picks
 * the file by orientation. Both the pack folder and the file are resolved to canonical paths, and
 * the file must lie within the folder. The file is read within the artwork size bound, must be
 * UTF-8, and is returned as sanitize_svg gives it back.
 */
#include "commands/packs/pack_assets.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_folders.hpp"
#include "commands/packs/regular_file.hpp"
#include "commands/svg/svg_sanitizer.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

// Whole components, so "/packs/pack-ab/x.svg" is not taken to lie inside "/packs/pack-a".
bool lies_inside(const fs::path& file, const fs::path& folder) {
  // Walks both paths' components together. The folder must be used up and the file must have at
  // least one more component. With folder "/packs/a", "/packs/a/x.svg" is inside, while "/packs/a"
  // itself is not.
  auto [folder_end, file_end] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folder_end == folder.end() && file_end != file.end();
}

}  // namespace

Result<std::string> read_pack_asset(const AppHandle& app, std::string_view pack_id, std::string_view asset_id,
                                    const std::optional<std::string>& orientation) {
  if (!is_pack_identifier(pack_id) || !is_pack_identifier(asset_id)) {
    return CommandError::invalid_input("invalid pack or asset id");
  }
  auto packs = load_all_packs(app);
  if (!packs) return packs.error();
  // load_all_packs lets an installed pack replace a built-in one of the same id, so this finds the
  // installed copy.
  auto pack = packs->find(std::string(pack_id));
  if (pack == packs->end()) return CommandError::invalid_input("pack is not installed: " + clip_for_message(pack_id));

  const SfxAsset* asset = nullptr;
  for (const auto& slot : manifest_assets(pack->second.manifest)) {
    if (slot.asset.id == asset_id) {
      asset = &slot.asset;
      break;
    }
  }
  if (!asset) return CommandError::invalid_input("asset is not installed: " + clip_for_message(asset_id));

  const std::string* relative = nullptr;
  // Orientation matches exactly, so "Horizontal" is refused as invalid.
  if (!orientation || *orientation == "vertical") {
    relative = &asset->file;
  } else if (*orientation == "horizontal") {
    if (!asset->file_horizontal) {
      return CommandError::invalid_input("asset has no horizontal variant: " + clip_for_message(asset_id));
    }
    relative = &*asset->file_horizontal;
  } else {
    return CommandError::invalid_input("invalid orientation: " + clip_for_message(*orientation));
  }

  std::error_code error;
  // canonical resolves links and ".." and fails for a missing file, giving an I/O error.
  const fs::path folder = fs::canonical(pack->second.folder, error);
  if (error) return CommandError::io(error.message());
  const fs::path file = fs::canonical(pack->second.folder / *relative, error);
  if (error) return CommandError::io(error.message());
  if (!lies_inside(file, folder)) return CommandError::invalid_input("asset path escapes pack directory");

  // The checked canonical path is the one opened; a file past the artwork bound is not read further.
  auto content = read_regular_file(file, kMaxSvgTextBytes);
  if (!content) return content.error();
  const std::string name = clip_for_message(*relative);
  // A size or file-kind refusal is reported as invalid input, not as an I/O failure.
  if (auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    return CommandError::invalid_input(*refusal == RegularFileRefusal::TooLarge
                                           ? svg_refusal_text("pack artwork", {SvgFault::TooLarge}, name)
                                           : "asset file is not a regular file: " + name);
  }
  std::string text = std::get<std::string>(std::move(*content));
  if (!is_valid_utf8(text)) return CommandError::io("stream did not contain valid UTF-8");
  // A pack placed in the folder by hand, or installed before artwork was checked, is checked here.
  SvgCheck checked = sanitize_svg(text);
  if (auto* refusal = std::get_if<SvgRefusal>(&checked)) {
    return CommandError::invalid_input(svg_refusal_text("pack artwork", *refusal, name));
  }
  return std::get<std::string>(std::move(checked));
}

}  // namespace brindlework
