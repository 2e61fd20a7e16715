/*
 * Lists and reads project archives. list_project_archive walks the entries once, checking each
 * entry, its path and size, the running total and duplicate names, and reads project.json under
 * both a size bound and a value bound. It answers the other files sorted by path together with the
 * parsed document, which encode_project_listing turns into the JSON reply. read_project_entry
 * reads one entry into owned bytes. read_project_entry_reply goes through a single EntryPrefetch
 * for the whole process, so after each successful reply the next entry is decoded ahead.
 */
#include "commands/project_read/read_project.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "commands/project_read/project_archive.hpp"
#include "commands/project_read/project_json.hpp"
#include "lib/relative_path.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

constexpr std::string_view kProjectEntry = "project.json";

CommandError too_large(const std::string& name) {
  return CommandError::invalid_archive("entry is too large: " + clip_for_message(name));
}

// Stops at the maximum instead of wrapping: a = max − 5 and b = 10 gives max, which still exceeds
// max_content_size.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::string encode_project_listing(const ProjectFileListing& listing) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& entry : listing.entries) entries.push_back({{"path", entry.path}, {"length", entry.length}});
  // Assembled as text, so the project document goes through encode_json once rather than being
  // copied into another json value.
  return "{\"project\":" + encode_json(listing.project) + ",\"entries\":" + encode_json(entries) + "}";
}

Result<ProjectFileListing> read_project_file(const std::string& path, const ArchiveLimits& limits) {
  auto archive = open_project_archive(path, limits);
  if (!archive) return archive.error();
  return list_project_archive(**archive, limits);
}

Result<ProjectFileListing> list_project_archive(const zip::ZipReader& reader, const ArchiveLimits& limits) {
  ProjectFileListing listing;
  std::optional<Bytes> project_bytes;
  std::unordered_set<std::string_view> seen;
  std::uint64_t total = 0;
  // The first failed check, in entry order, ends the listing.
  for (const auto& entry : reader.entries()) {
    if (auto opened = reader.check_entry(entry); !opened) return opened.error();
    if (auto checked = check_entry_path(entry.name); !checked) return checked.error();
    // A directory's path is still checked, but it is neither counted nor listed.
    if (entry.is_directory) continue;
    if (entry.size > limits.max_entry_size) return too_large(entry.name);
    total = saturating_add(total, entry.size);
    if (total > limits.max_content_size) return CommandError::invalid_archive("archive content is too large");
    // `seen` holds views into the reader's entry names, which live as long as the reader this
    // function is given.
    if (!seen.insert(entry.name).second)
      return CommandError::invalid_archive("duplicate entry: " + clip_for_message(entry.name));
    if (entry.name == kProjectEntry) {
      // Refused before anything is read or parsed: parsing costs several times the text's size.
      if (entry.size > limits.max_project_json_size) return project_json_too_large(entry.size);
      // A declared size that lies stops the read one byte past the bound.
      auto bytes =
          reader.read(entry, limits.max_project_json_size, project_json_too_large(limits.max_project_json_size + 1));
      if (!bytes) return bytes.error();
      project_bytes = std::move(*bytes);
    } else {
      listing.entries.push_back({entry.name, entry.size});
    }
  }
  if (!project_bytes) return CommandError::invalid_archive("project.json is missing");

  // Bounded in values too: within the size bound, a text of tiny values would cost gigabytes.
  auto project = parse_strict_json(
      *project_bytes,
      JsonValueBound{limits.max_project_json_values, project_json_too_many_values(limits.max_project_json_values)});
  if (!project) return project.error();
  if (auto version = validate_project_json(*project); !version) return version.error();
  listing.project = std::move(*project);
  // Sorted with std::string's `<`, the same order EntryPrefetch uses, so the entry decoded ahead
  // is the one asked for next.
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return a.path < b.path; });
  return listing;
}

Result<Bytes> read_project_entry(const std::string& path, const std::string& name, const ArchiveLimits& limits) {
  // The path is checked before the archive is opened, so a bad name costs no file access.
  if (auto checked = check_entry_path(name); !checked) return checked.error();
  auto archive = open_project_archive(path, limits);
  if (!archive) return archive.error();
  auto bytes = decode_project_entry(**archive, name, limits, nullptr);
  if (!bytes) return bytes.error();
  return std::move(bytes->owned);
}

Result<EntryBytes> read_project_entry_reply(const std::string& path, const std::string& name,
                                            const ReplyBufferLender& lend, const ArchiveLimits& limits) {
  // One prefetcher shared by every call; its own mutex keeps concurrent calls in order.
  static EntryPrefetch prefetch;
  if (auto checked = check_entry_path(name); !checked) return checked.error();
  auto archive = open_project_archive(path, limits);
  if (!archive) return archive.error();
  // take is always called, so a job made for a different entry or reader is dropped here.
  std::optional<EntryBytes> ahead = prefetch.take(*archive, name, limits);
  Result<EntryBytes> bytes =
      ahead ? Result<EntryBytes>(std::move(*ahead)) : decode_project_entry(**archive, name, limits, lend);
  // Only after a success, and for the entry listed after this one.
  if (bytes) prefetch.start_after(*archive, name, limits, lend);
  return bytes;
}

}  // namespace brindlework
