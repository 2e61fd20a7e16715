#include "commands/packs/archive/pack_archive.hpp"

#include <limits>
#include <set>
#include <string_view>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_folders.hpp"
#include "lib/relative_path.hpp"
#include "zip/zip_reader.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

constexpr std::string_view kManifestName = "pack.json";

bool is_folder_entry(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// "" for a pack at the top level, "X/" for one in the single top-level folder X.
Result<std::string> find_pack_prefix(const std::vector<zip::EntryInfo>& entries) {
  std::set<std::string> folders;
  for (const auto& entry : entries) {
    const std::string_view name = entry.name;
    if (name == kManifestName) return std::string();
    if (name.size() <= kManifestName.size() + 1 || !name.ends_with(kManifestName)) continue;
    const std::string_view folder = name.substr(0, name.size() - kManifestName.size());
    if (folder.back() != '/') continue;
    const std::string_view top = folder.substr(0, folder.size() - 1);
    if (top.find('/') == std::string_view::npos) folders.emplace(folder);
  }
  if (folders.empty()) return CommandError::invalid_archive("pack.json is missing");
  if (folders.size() > 1) return CommandError::invalid_archive("the archive contains more than one pack");
  return *folders.begin();
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

Result<ReadPack> read_pack_archive(const std::filesystem::path& archive) {
  zip::ReaderLimits limits;
  limits.max_entries = kMaxPackArchiveEntries;
  limits.too_many_entries = CommandError::invalid_archive("too many pack entries");
  auto reader = zip::ZipReader::open(archive, limits);
  if (!reader) return reader.error();

  // All names are looked at before any entry: a top-level manifest wins wherever it lies.
  std::string prefix;
  {
    auto found = find_pack_prefix(reader->entries());
    if (!found) return found.error();
    prefix = std::move(*found);
  }
  ReadPack pack;
  std::uint64_t total = 0;
  for (const auto& entry : reader->entries()) {
    // Every entry must open, even one the pack does not use: an archive we cannot fully read is refused.
    if (auto opened = reader->check_entry(entry); !opened) return opened.error();
    if (is_folder_entry(entry.name)) continue;
    if (!entry.name.starts_with(prefix)) continue;
    if (entry.is_symlink()) return CommandError::invalid_archive("symbolic links are not allowed");
    std::string relative = entry.name.substr(prefix.size());
    if (!is_safe_relative_path(relative)) return CommandError::invalid_archive("unsafe pack entry: " + clip_for_message(relative));
    if (entry.size > kMaxPackEntryBytes) return CommandError::invalid_archive("pack entry is too large: " + clip_for_message(relative));
    total = saturating_add(total, entry.size);
    if (total > kMaxPackBytes) return CommandError::invalid_archive("pack is too large");
    auto bytes = reader->read(entry, kMaxPackEntryBytes, CommandError::invalid_archive("pack entry is too large: " + clip_for_message(relative)));
    if (!bytes) return bytes.error();
    pack.files.push_back({std::move(relative), std::move(*bytes)});
  }

  const PackFile* manifest_file = nullptr;
  for (const auto& file : pack.files) {
    if (file.path == kManifestName) {
      manifest_file = &file;
      break;
    }
  }
  if (!manifest_file) return CommandError::invalid_archive("pack.json is missing");
  if (manifest_file->bytes.size() > kMaxManifestBytes) return CommandError::invalid_archive("pack manifest is too large");
  auto manifest = parse_pack_manifest(manifest_file->bytes);
  if (!manifest) return manifest.error();
  // The pack is installed under its own id, so only the id's form is checked here.
  if (auto valid = validate_manifest(*manifest, manifest->id); !valid) return valid.error();

  std::set<std::string_view> paths;
  for (const auto& file : pack.files) paths.insert(file.path);
  for (const auto& slot : manifest_assets(*manifest)) {
    if (!paths.contains(slot.asset.file)) return CommandError::invalid_archive("missing asset file: " + clip_for_message(slot.asset.file));
    if (slot.asset.file_horizontal && !paths.contains(*slot.asset.file_horizontal)) {
      return CommandError::invalid_archive("missing asset file: " + clip_for_message(*slot.asset.file_horizontal));
    }
  }
  pack.manifest = std::move(*manifest);
  return pack;
}

}  // namespace brindlework
