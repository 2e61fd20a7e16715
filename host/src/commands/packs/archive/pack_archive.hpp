#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/packs/pack_manifest.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// What one pack archive may hold. Sizes are judged by what the directory declares, before any data is
// decoded; the zip reader then refuses an entry whose data differs from its declaration.
inline constexpr std::uint64_t kMaxPackArchiveEntries = 1024;             // folders and files
inline constexpr std::uint64_t kMaxPackEntryBytes = 64ull * 1024 * 1024;  // one file
inline constexpr std::uint64_t kMaxPackBytes = 256ull * 1024 * 1024;      // all files of the pack

// One file of the pack: its path inside the pack folder (a safe relative path) and its bytes.
struct PackFile {
  std::string path;
  std::string bytes;
};

// A pack read whole from an archive: the validated manifest and every file of the pack folder in
// archive order, "pack.json" among them. Nothing has been written anywhere.
struct ReadPack {
  PackManifest manifest;
  std::vector<PackFile> files;
};

// The pack folder of an archive is its top level when an entry is named exactly "pack.json", else
// its single top-level folder holding "pack.json"; entries outside it are ignored (but must still
// open). Folder entries are skipped, links refused, every other path checked before its data is read.
// Failures are invalid-archive errors ("too many pack entries", "pack.json is missing", "the archive
// contains more than one pack", "symbolic links are not allowed", "unsafe pack entry: P", "pack entry
// is too large: P", "pack is too large", "pack manifest is too large", "missing asset file: P"), the
// zip reader's own errors, and the manifest's JSON and validation errors. Every asset's artwork is
// then checked as SVG and kept as the text the page may be given ("pack artwork ...: P").
Result<ReadPack> read_pack_archive(const std::filesystem::path& archive);

// The same for an archive already in memory.
Result<ReadPack> read_pack_archive_bytes(std::string bytes);

}  // namespace brindlework
