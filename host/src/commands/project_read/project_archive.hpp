#pragma once

#include <filesystem>
#include <memory>

#include "commands/project_session/write_sessions.hpp"
#include "lib/command_error.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {

// Opens a project archive and reads its directory, refusing more entries than an archive may hold
// ("too many archive entries"). Opening a project reads the listing and then every entry, one call
// each: the parsed directory is kept for the last few files, keyed by path, identity, size and
// modification time, so it is read once per archive rather than once per entry. Safe from any thread.
Result<std::shared_ptr<const zip::ZipReader>> open_project_archive(const std::filesystem::path& path,
                                                                   const ArchiveLimits& limits = {});

}  // namespace brindlework
