#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/project_session/background_entry_writer.hpp"
#include "lib/command_error.hpp"
#include "lib/poisonable_mutex.hpp"
#include "zip/zip_writer.hpp"

namespace brindlework {

// What one archive may hold. The same numbers bound reading, so whatever is saved can be opened.
struct ArchiveLimits {
  std::uint64_t max_entries = 32'768;              // "project.json" included
  std::uint64_t max_entry_size = 268'435'456;      // 256 MiB per payload
  std::uint64_t max_content_size = 2'147'483'648;  // 2 GiB of payload per archive
  // "project.json" as our writer prints it. The largest document the editor can make (every list and
  // text at its bound, texts in three-byte characters) prints to about 106 MiB; see
  // interface/src/document/largestDocument.test.ts. Checked before parsing, which costs
  // several times the text's size.
  std::uint64_t max_project_json_size = 134'217'728;  // 128 MiB
  // Values (every scalar, array and object) in "project.json", counted while it is parsed: within the
  // size bound, a text of tiny values ("[0,0,...]") would cost gigabytes. The document of the most
  // values the editor can make (the largest one with every layer a picture) holds 1,759,045; the
  // same test counts them.
  std::uint64_t max_project_json_values = 2'000'000;
};

// One archive being written (a project save or a zip export) into "<destination>.<id>.part" beside its
// destination. The temporary file is held open with an exclusive lock for the session's whole life;
// destroying a session that still owns it deletes it.
struct WriteSession {
  std::uint64_t id = 0;
  std::unique_ptr<zip::ZipWriter> writer;  // absent once closed
  // Appended entries are written through it, each while the next one arrives; present with `writer`.
  std::unique_ptr<BackgroundEntryWriter> entry_writes;
  std::filesystem::path destination;
  std::filesystem::path temp_path;
  std::unordered_set<std::string> written_names;
  std::optional<std::unordered_set<std::string>> declared_names;  // export sessions only
  std::uint64_t content_total = 0;
  bool owns_temp_file = false;

  WriteSession() = default;
  WriteSession(WriteSession&& other) noexcept;
  WriteSession& operator=(WriteSession&& other) noexcept;
  ~WriteSession();
};

// The single write-session slot shared by saving and zip export, and the id counter (ids start at 1).
struct ProjectWriteSessions {
  PoisonableMutex<std::optional<WriteSession>> slot;
  std::atomic<std::uint64_t> last_id{0};
  ArchiveLimits limits;
  // Test seam: wraps the temporary file's sink, e.g. to simulate a full disk.
  std::function<std::unique_ptr<zip::OutputSink>(std::unique_ptr<zip::OutputSink>)> wrap_sink;
};

// Closes the writer (errors ignored) and deletes the temporary file (errors ignored).
void discard_write_session(WriteSession& session);

// The document as saved: the shape check, version 3 only, then JSON with a two-space indent, the keys of
// every object in ascending byte order and a final line feed. A document that opening would refuse
// (nested deeper than the JSON reader goes, holding more values than `limits` allow or printing to
// more bytes) is refused here too, so that no save produces a file that cannot be opened.
Result<std::string> normalize_project_json(const nlohmann::json& project, const ArchiveLimits& limits = {});

// False for names that are already compressed images (stored as they are).
bool should_compress_entry(std::string_view name);

// The five commands; each answers a session id or nothing.
Result<std::uint64_t> begin_project_write(ProjectWriteSessions& sessions, const std::string& path,
                                          const nlohmann::json& project);
Result<std::uint64_t> begin_export_zip(ProjectWriteSessions& sessions, const std::string& path,
                                       const std::vector<std::string>& names);
// `frame` is the raw request body (a binary frame whose header holds `session` and one entry).
Status append_archive_entry(ProjectWriteSessions& sessions, std::string_view frame);
Status append_session_entry(ProjectWriteSessions& sessions, std::uint64_t id, std::string_view name,
                            std::string_view payload);
// An entry of another archive copied as it is stored there (stored or deflated), under `name`.
struct CopiedEntry {
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;  // uncompressed
  zip::StoredPayload stored;
};
// The checks of append_session_entry (a project session only), then the copy, written at once.
Status append_session_copy(ProjectWriteSessions& sessions, std::uint64_t id, std::string_view name,
                           const CopiedEntry& entry);
Status finish_archive_write(ProjectWriteSessions& sessions, std::uint64_t id);
Status abort_archive_write(ProjectWriteSessions& sessions, std::uint64_t id);

// Ends the open session, if any, deleting its temporary file: the program is about to exit. A save
// being finished at that moment either completes its rename or leaves a file that the next save to
// that destination sweeps away.
void end_write_sessions(ProjectWriteSessions& sessions);

}  // namespace brindlework
