/*
 * Reads a pack archive, from a file or from memory, into memory and validates it without writing
 * anything. Both public functions open a zip reader capped at the pack entry limit and pass it to
 * read_pack. read_pack first settles the pack folder from all entry names, then opens every entry
 * and reads the files under that folder within per-file and total byte caps. It then parses and
 * validates the manifest, confirms that each asset file the manifest names is present, and
 * replaces each artwork file's bytes with its sanitized SVG text.
 */
#include "commands/packs/archive/pack_archive.hpp"

#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_folders.hpp"
#include "commands/svg/svg_sanitizer.hpp"
#include "lib/relative_path.hpp"
#include "lib/utf8.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {

namespace {

constexpr std::string_view kManifestName = "pack.json";

// A trailing slash or backslash marks a folder entry; an empty name is not one.
bool is_folder_entry(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// "" for a pack at the top level, "X/" for one in the single top-level folder X.
Result<std::string> find_pack_prefix(const std::vector<zip::EntryInfo>& entries) {
  std::set<std::string> folders;
  for (const auto& entry : entries) {
    const std::string_view name = entry.name;
    if (name == kManifestName) return std::string();
    // The length test leaves room for at least one folder character and its slash, so "xpack.json"
    // and "/pack.json" are skipped.
    if (name.size() <= kManifestName.size() + 1 || !name.ends_with(kManifestName)) continue;
    const std::string_view folder = name.substr(0, name.size() - kManifestName.size());
    if (folder.back() != '/') continue;
    const std::string_view top = folder.substr(0, folder.size() - 1);
    // Only a folder one level deep counts: "A/B/pack.json" gives the top "A/B", which holds a
    // slash, and is ignored. The set merges duplicate names, so two "A/pack.json" entries still
    // make one pack.
    if (top.find('/') == std::string_view::npos) folders.emplace(folder);
  }
  if (folders.empty()) return CommandError::invalid_archive("pack.json is missing");
  if (folders.size() > 1) return CommandError::invalid_archive("the archive contains more than one pack");
  return *folders.begin();
}

zip::ReaderLimits pack_reader_limits() {
  zip::ReaderLimits limits;
  limits.max_entries = kMaxPackArchiveEntries;
  limits.too_many_entries = CommandError::invalid_archive("too many pack entries");
  return limits;
}

// The artwork the page will draw is checked, and replaced by the text the page may parse.
Status sanitize_artwork(std::vector<PackFile>& files, const PackManifest& manifest) {
  // The pointers stay valid because nothing here adds to or removes from `files`. read_pack has
  // already confirmed that every asset path is among the files, so `at` finds each one.
  std::map<std::string_view, PackFile*> by_path;
  for (auto& file : files) by_path.emplace(file.path, &file);
  std::set<std::string_view> done;
  for (const auto& slot : manifest_assets(manifest)) {
    for (const std::string* path :
         {&slot.asset.file, slot.asset.file_horizontal ? &*slot.asset.file_horizontal : nullptr}) {
      // An artwork file named by several assets, or as both an asset's file and its horizontal
      // file, is sanitized once, never a second time over its own output.
      if (!path || !done.insert(*path).second) continue;
      PackFile& file = *by_path.at(*path);
      SvgCheck checked = sanitize_svg(file.bytes);
      if (auto* refusal = std::get_if<SvgRefusal>(&checked)) {
        return CommandError::invalid_archive(svg_refusal_text("pack artwork", *refusal, clip_for_message(*path)));
      }
      file.bytes = std::get<std::string>(std::move(checked));
    }
  }
  return success();
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Clamps instead of wrapping: with a = max - 5 and b = 10 the result is max, so the total check
  // that follows still refuses.
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

Result<ReadPack> read_pack(zip::ZipReader& reader) {
  // All names are looked at before any entry: a top-level manifest wins wherever it lies.
  std::string prefix;
  {
    auto found = find_pack_prefix(reader.entries());
    if (!found) return found.error();
    prefix = std::move(*found);
  }
  ReadPack pack;
  // Only files under the prefix add to the total, each by the size its directory entry declares.
  std::uint64_t total = 0;
  for (const auto& entry : reader.entries()) {
    // Every entry must open, even one the pack does not use: an archive we cannot fully read is refused.
    if (auto opened = reader.check_entry(entry); !opened) return opened.error();
    if (is_folder_entry(entry.name)) continue;
    if (!entry.name.starts_with(prefix)) continue;
    if (entry.is_symlink()) return CommandError::invalid_archive("symbolic links are not allowed");
    std::string relative = entry.name.substr(prefix.size());
    if (!is_safe_relative_path(relative))
      return CommandError::invalid_archive("unsafe pack entry: " + clip_for_message(relative));
    if (entry.size > kMaxPackEntryBytes)
      return CommandError::invalid_archive("pack entry is too large: " + clip_for_message(relative));
    total = saturating_add(total, entry.size);
    if (total > kMaxPackBytes) return CommandError::invalid_archive("pack is too large");
    // The same cap is passed to the read, so data that decodes past the limit is refused with the
    // same message as a declared size over it.
    auto bytes = reader.read(entry, kMaxPackEntryBytes,
                             CommandError::invalid_archive("pack entry is too large: " + clip_for_message(relative)));
    if (!bytes) return bytes.error();
    pack.files.push_back({std::move(relative), std::move(*bytes)});
  }

  // Paths are now relative to the prefix; when names repeat, the first "pack.json" in archive
  // order is the manifest.
  const PackFile* manifest_file = nullptr;
  for (const auto& file : pack.files) {
    if (file.path == kManifestName) {
      manifest_file = &file;
      break;
    }
  }
  if (!manifest_file) return CommandError::invalid_archive("pack.json is missing");
  if (manifest_file->bytes.size() > kMaxManifestBytes)
    return CommandError::invalid_archive("pack manifest is too large");
  auto manifest = parse_pack_manifest(manifest_file->bytes);
  if (!manifest) return manifest.error();
  // The pack is installed under its own id, so only the id's form is checked here.
  if (auto valid = validate_manifest(*manifest, manifest->id); !valid) return valid.error();

  // These views point into pack.files; sanitize_artwork later changes only bytes, never paths.
  std::set<std::string_view> paths;
  for (const auto& file : pack.files) paths.insert(file.path);
  for (const auto& slot : manifest_assets(*manifest)) {
    if (!paths.contains(slot.asset.file))
      return CommandError::invalid_archive("missing asset file: " + clip_for_message(slot.asset.file));
    if (slot.asset.file_horizontal && !paths.contains(*slot.asset.file_horizontal)) {
      return CommandError::invalid_archive("missing asset file: " + clip_for_message(*slot.asset.file_horizontal));
    }
  }
  if (auto clean = sanitize_artwork(pack.files, *manifest); !clean) return clean.error();
  pack.manifest = std::move(*manifest);
  return pack;
}

}  // namespace

Result<ReadPack> read_pack_archive(const std::filesystem::path& archive) {
  // pack_reader_limits makes the reader refuse an archive with more than kMaxPackArchiveEntries
  // entries, folders included.
  auto reader = zip::ZipReader::open(archive, pack_reader_limits());
  if (!reader) return reader.error();
  return read_pack(*reader);
}

Result<ReadPack> read_pack_archive_bytes(std::string bytes) {
  auto reader = zip::ZipReader::open_bytes(std::move(bytes), pack_reader_limits());
  if (!reader) return reader.error();
  return read_pack(*reader);
}

}  // namespace brindlework
