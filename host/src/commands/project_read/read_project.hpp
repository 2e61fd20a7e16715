#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/project_read/entry_prefetch.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "lib/command_error.hpp"
#include "lib/invocation.hpp"

namespace brindlework {

struct ListedEntry {
  std::string path;
  std::uint64_t length;  // declared uncompressed size
};

// The reply of read_project_file: the parsed "project.json" and every other file entry, by path.
struct ProjectFileListing {
  nlohmann::json project;
  std::vector<ListedEntry> entries;
};

// Compact JSON with the keys in the order `project`, `entries`.
std::string encode_project_listing(const ProjectFileListing& listing);

// Checks the whole archive (entry names, sizes, totals, duplicates) and the document's shape.
Result<ProjectFileListing> read_project_file(const std::string& path, const ArchiveLimits& limits = {});

// The same checks and listing over an archive already open.
Result<ProjectFileListing> list_project_archive(const zip::ZipReader& reader, const ArchiveLimits& limits = {});

// One entry's bytes; the name is checked before the archive is opened.
Result<Bytes> read_project_entry(const std::string& path, const std::string& name, const ArchiveLimits& limits = {});

// The same as a raw reply: decoded into a buffer from `lend` when it gives one, and taken from what
// was decoded ahead when the previous call asked for the entry listed before it (see EntryPrefetch).
// The entry listed after this one is then decoded ahead.
Result<EntryBytes> read_project_entry_reply(const std::string& path, const std::string& name,
                                            const ReplyBufferLender& lend, const ArchiveLimits& limits = {});

}  // namespace brindlework
