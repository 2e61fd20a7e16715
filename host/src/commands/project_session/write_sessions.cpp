#include "commands/project_session/write_sessions.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>

#include "commands/project_read/project_json.hpp"
#include "commands/project_session/binary_frame.hpp"
#include "commands/project_session/export_file_names.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/relative_path.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// Another running instance may hold "<dest>.<id>.part" for the same destination; we move on to the
// next id rather than wait. Bounded so that a folder full of locked files cannot spin us forever.
constexpr int kMaxTempFileAttempts = 64;

CommandError state_unavailable() { return CommandError::invalid_input("write session state is unavailable"); }
CommandError not_open() { return CommandError::invalid_input("write session is not open"); }
CommandError closed() { return CommandError::invalid_input("write session is closed"); }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_ascii_ci(std::string_view text, std::string_view lower_suffix) {
  if (text.size() < lower_suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - lower_suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (ascii_lower(tail[i]) != lower_suffix[i]) return false;
  }
  return true;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::filesystem::path temp_path_for(const std::filesystem::path& destination, std::uint64_t id) {
  std::filesystem::path temp = destination;
  temp += "." + std::to_string(id) + ".part";
  return temp;
}

// Creates the locked temporary file and the zip writer over it. `id` moves on past temporary files
// that are live in another instance.
Result<WriteSession> open_write_session(ProjectWriteSessions& sessions, std::uint64_t id,
                                        const std::filesystem::path& destination) {
  for (int attempt = 0; attempt < kMaxTempFileAttempts; ++attempt) {
    const std::filesystem::path temp = temp_path_for(destination, id);
    auto opened = open_locked_temp_file(temp);
    if (!opened) return opened.error();
    if (!*opened) {
      id = ++sessions.last_id;
      continue;
    }
    std::unique_ptr<zip::OutputSink> sink = std::make_unique<zip::FileSink>(**opened);
    if (sessions.wrap_sink) sink = sessions.wrap_sink(std::move(sink));
    WriteSession session;
    session.id = id;
    session.destination = destination;
    session.temp_path = temp;
    session.owns_temp_file = true;
    session.writer = std::make_unique<zip::ZipWriter>(std::move(sink));
    session.entry_writes = std::make_unique<BackgroundEntryWriter>(*session.writer);
    return session;
  }
  return CommandError::io("every temporary file name beside " + clip_for_message(destination.string()) + " is in use");
}

Result<WriteSession> take_write_session(ProjectWriteSessions& sessions, std::uint64_t id) {
  auto guard = sessions.slot.lock();
  if (!guard) return state_unavailable();
  if (!guard->has_value() || (*guard)->id != id) return not_open();
  WriteSession session = std::move(**guard);
  guard->reset();
  return session;
}

// Begin steps shared by both kinds: the id first (outside the lock), then any open session ends,
// whatever becomes of this request.
template <typename CheckRequest, typename FillSession>
Result<std::uint64_t> begin_session(ProjectWriteSessions& sessions, const std::string& path, CheckRequest check_request,
                                    FillSession fill_session) {
  const std::uint64_t id = ++sessions.last_id;
  auto guard = sessions.slot.lock();
  if (!guard) return state_unavailable();
  guard->reset();
  if (auto checked = check_request(); !checked) return checked.error();
  // Saving through a link writes the file it names; the link itself stays.
  auto destination = resolve_replaced_file(path);
  if (!destination) return destination.error();
  // What a crash or a killed instance left beside this destination goes before a new file is made.
  sweep_stale_temp_files(*destination);
  auto session = open_write_session(sessions, id, *destination);
  if (!session) return session.error();
  if (auto filled = fill_session(*session); !filled) return filled.error();
  const std::uint64_t answered = session->id;
  *guard = std::move(*session);
  return answered;
}

}  // namespace

WriteSession::WriteSession(WriteSession&& other) noexcept
    : id(other.id),
      writer(std::move(other.writer)),
      entry_writes(std::move(other.entry_writes)),
      destination(std::move(other.destination)),
      temp_path(std::move(other.temp_path)),
      written_names(std::move(other.written_names)),
      declared_names(std::move(other.declared_names)),
      content_total(other.content_total),
      owns_temp_file(std::exchange(other.owns_temp_file, false)) {}

WriteSession& WriteSession::operator=(WriteSession&& other) noexcept {
  if (this != &other) {
    discard_write_session(*this);
    id = other.id;
    writer = std::move(other.writer);
    entry_writes = std::move(other.entry_writes);
    destination = std::move(other.destination);
    temp_path = std::move(other.temp_path);
    written_names = std::move(other.written_names);
    declared_names = std::move(other.declared_names);
    content_total = other.content_total;
    owns_temp_file = std::exchange(other.owns_temp_file, false);
  }
  return *this;
}

WriteSession::~WriteSession() { discard_write_session(*this); }

void discard_write_session(WriteSession& session) {
  // The write in progress ends first: it writes through the writer closed below.
  session.entry_writes.reset();
  // Unlinked while the lock is still held, so no other instance can adopt the name in between.
  if (session.owns_temp_file) {
    ::unlink(session.temp_path.c_str());
    session.owns_temp_file = false;
  }
  if (session.writer) {
    (void)session.writer->close();
    session.writer.reset();
  }
}

bool should_compress_entry(std::string_view name) {
  for (std::string_view extension : {".png", ".jpg", ".jpeg", ".webp", ".gif", ".avif"}) {
    if (ends_with_ascii_ci(name, extension)) return false;
  }
  return true;
}

Result<std::string> normalize_project_json(const nlohmann::json& project, const ArchiveLimits& limits) {
  auto version = validate_project_json(project);
  if (!version) return version.error();
  if (*version != 3) return CommandError::unsupported_format("projects are saved as version 3");
  // Measured before printing, which recurses once per level.
  if (json_nesting_depth(project) > kMaxJsonDepth) return nesting_too_deep();
  if (json_value_count(project) > limits.max_project_json_values) {
    return project_json_too_many_values(limits.max_project_json_values);
  }
  std::string text;
  try {
    // nlohmann objects are ordered maps over std::string, whose comparison is by unsigned byte.
    text = project.dump(2) + "\n";
  } catch (const nlohmann::json::exception& error) {
    return CommandError::json(error.what());
  }
  if (text.size() > limits.max_project_json_size) return project_json_too_large(text.size());
  return text;
}

Result<std::uint64_t> begin_project_write(ProjectWriteSessions& sessions, const std::string& path,
                                          const nlohmann::json& project) {
  std::string text;
  return begin_session(
      sessions, path,
      [&]() -> Status {
        if (!ends_with_ascii_ci(path, ".tvk")) return CommandError::invalid_input("project path must end with .tvk");
        auto normalized = normalize_project_json(project, sessions.limits);
        if (!normalized) return normalized.error();
        text = std::move(*normalized);
        return success();
      },
      [&](WriteSession& session) -> Status {
        if (auto added = session.writer->add_entry("project.json", text, zip::Compression::Deflate); !added) {
          return added.error();  // the session is dropped unused: its temporary file goes with it
        }
        session.written_names.insert("project.json");
        session.content_total = text.size();
        return success();
      });
}

Result<std::uint64_t> begin_export_zip(ProjectWriteSessions& sessions, const std::string& path,
                                       const std::vector<std::string>& names) {
  std::unordered_set<std::string> declared;
  return begin_session(
      sessions, path,
      [&]() -> Status {
        if (!ends_with_ascii_ci(path, ".zip")) return CommandError::invalid_input("export path must end with .zip");
        if (names.size() > sessions.limits.max_entries)
          return CommandError::invalid_archive("too many archive entries");
        for (const auto& name : names) {
          if (auto checked = check_export_file_name(name); !checked) return checked.error();
          if (!declared.insert(name).second) {
            return CommandError::invalid_archive("duplicate export file name: " + clip_for_message(name));
          }
        }
        return success();
      },
      [&](WriteSession& session) -> Status {
        session.declared_names = std::move(declared);
        return success();
      });
}

Status append_archive_entry(ProjectWriteSessions& sessions, std::string_view frame_body) {
  auto frame = parse_binary_frame(frame_body);
  if (!frame) return frame.error();
  const auto id = unsigned_member(frame->header, "session");
  if (!id) return CommandError::invalid_input("entry frame lacks a session");
  if (frame->entries.size() != 1) return CommandError::invalid_input("entry frame must carry exactly one entry");
  const FrameEntry& entry = frame->entries.front();
  return append_session_entry(sessions, *id, entry.path, entry.payload);
}

namespace {

// The checks of one entry in their order, under the lock; the name is recorded as written (a name whose
// write then fails stays taken). Answers the compression for a payload that is written fresh.
Result<zip::Compression> check_session_entry(WriteSession& session, const ArchiveLimits& limits, std::string_view name,
                                             std::uint64_t size) {
  const std::string entry_name(name);
  zip::Compression compression = zip::Compression::Stored;
  if (session.declared_names) {
    if (!session.declared_names->contains(entry_name)) {
      return CommandError::invalid_archive("undeclared export file name: " + clip_for_message(entry_name));
    }
  } else {
    if (auto checked = check_entry_path(name); !checked) return checked.error();
    if (should_compress_entry(name)) compression = zip::Compression::Deflate;
  }
  if (session.written_names.size() >= limits.max_entries)
    return CommandError::invalid_archive("too many archive entries");
  if (size > limits.max_entry_size)
    return CommandError::invalid_archive("entry is too large: " + clip_for_message(entry_name));
  if (saturating_add(session.content_total, size) > limits.max_content_size) {
    return CommandError::invalid_archive("archive content is too large");
  }
  if (!session.written_names.insert(entry_name).second) {
    return CommandError::invalid_archive("duplicate entry: " + clip_for_message(entry_name));
  }
  if (!session.writer) return closed();
  return compression;
}

}  // namespace

Status append_session_entry(ProjectWriteSessions& sessions, std::uint64_t id, std::string_view name,
                            std::string_view payload) {
  auto guard = sessions.slot.lock();
  if (!guard) return state_unavailable();
  if (!guard->has_value() || (*guard)->id != id) return not_open();
  WriteSession& session = **guard;
  auto compression = check_session_entry(session, sessions.limits, name, payload.size());
  if (!compression) return compression.error();
  // Written while the next entry arrives; a failure is answered by the next append or the finish.
  if (!session.entry_writes) session.entry_writes = std::make_unique<BackgroundEntryWriter>(*session.writer);
  if (auto started = session.entry_writes->write(name, payload, *compression); !started) return started.error();
  session.content_total += payload.size();
  return success();
}

Status append_session_copy(ProjectWriteSessions& sessions, std::uint64_t id, std::string_view name,
                           const CopiedEntry& entry) {
  auto guard = sessions.slot.lock();
  if (!guard) return state_unavailable();
  if (!guard->has_value() || (*guard)->id != id) return not_open();
  WriteSession& session = **guard;
  if (session.declared_names) return CommandError::invalid_input("an export takes no copied entries");
  if (auto checked = check_session_entry(session, sessions.limits, name, entry.size); !checked) return checked.error();
  // Entries go in the order given: whatever is still being written goes first.
  if (session.entry_writes) {
    if (auto written = session.entry_writes->wait(); !written) return written.error();
  }
  if (auto copied = session.writer->add_copied_entry(name, entry.method, entry.crc32, entry.size, entry.stored);
      !copied) {
    return copied.error();
  }
  session.content_total += entry.size;
  return success();
}

Status finish_archive_write(ProjectWriteSessions& sessions, std::uint64_t id) {
  auto taken = take_write_session(sessions, id);
  if (!taken) return taken.error();
  WriteSession session = std::move(*taken);
  if (!session.writer) return closed();
  if (auto written = session.entry_writes ? session.entry_writes->wait() : success(); !written) {
    discard_write_session(session);
    return written.error();
  }

  // finish() also syncs the file, so the rename below can only ever expose a complete archive.
  if (auto finished = session.writer->finish(); !finished) {
    discard_write_session(session);
    return CommandError::zip(finished.error().detail);
  }
  // Renamed while the descriptor and its lock are still held, so no other instance can take the name
  // between closing and renaming.
  if (std::rename(session.temp_path.c_str(), session.destination.c_str()) != 0) {
    const int code = errno;
    discard_write_session(session);
    return io_error(code, session.destination);
  }
  session.owns_temp_file = false;
  sync_folder(session.destination.parent_path());
  // The data is already on disk; a failing close cannot undo the save.
  (void)session.writer->close();
  session.writer.reset();
  return success();
}

void end_write_sessions(ProjectWriteSessions& sessions) {
  // Waits for a begin or append in progress. Even a poisoned state holds a session whose file must go.
  auto guard = sessions.slot.lock();
  guard->reset();
}

Status abort_archive_write(ProjectWriteSessions& sessions, std::uint64_t id) {
  auto taken = take_write_session(sessions, id);
  if (!taken) return taken.error();
  discard_write_session(*taken);
  return success();
}

}  // namespace brindlework
