/*
 * Keeps a list of recently opened project files in a JSON file in the app data folder, newest
 * first and at most twelve entries. Each command resolves that file, reads the stored list (a list
 * it cannot use becomes empty, an unreadable file fails), changes the list in memory and writes it
 * back whole. Paths are matched with same_recent_path, which folds only ASCII letters, so "A.tvk"
 * and "a.tvk" are one entry. Listing also drops entries whose file is no longer a regular ".tvk"
 * file and saves the shorter list.
 */
#include "commands/recent_projects/recent_projects.hpp"

#include <algorithm>
#include <system_error>

#include "commands/user_files/user_file.hpp"
#include "lib/folders.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

// Used when the canonical path is not a regular file whose extension is ".tvk" in any ASCII letter
// case.
constexpr const char* kNotProjectFile = "recent project must be an existing .tvk file";
// Twelve entries take a few kilobytes; a much larger file was not written by us.
constexpr std::size_t kMaxRecentProjectsFileSize = 1 << 20;

CommandError io_error(const std::error_code& error) { return CommandError::io(error.message()); }

// Only 'A' to 'Z' are folded; bytes of multibyte UTF-8 sequences pass unchanged, so non-ASCII
// letters still compare case-sensitively.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the name is checked, with ASCII case folded, so "Book.TVK" counts whatever the file holds.
bool has_project_extension(const fs::path& path) { return same_recent_path(path.extension().native(), ".tvk"); }

// Links followed; a path whose metadata cannot be read is not a project file.
bool is_project_file(const fs::path& path) {
  // With the error_code overload a missing or unreadable path does not throw; is_regular_file then
  // answers false.
  std::error_code error;
  return fs::is_regular_file(path, error) && has_project_extension(path);
}

// Each maximal ill-formed part becomes one U+FFFD, the usual lossy decoding of file names.
std::string replace_invalid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // A length of zero marks a lead that can start nothing: a stray continuation byte, C0, C1 or
    // F5 to FF.
    std::size_t length = 0;
    // Only the second byte has a narrowed range; every later byte must lie in 80..BF. For E0 80
    // 80, 80 is below A0, so E0 ends at once as one U+FFFD and each 80 then becomes its own,
    // giving three.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    }
    // Counts the bytes accepted so far, the lead included.
    std::size_t valid = length == 0 ? 0 : 1;
    // Stopping at the end of the text turns a truncated tail into one U+FFFD: "E2 82" at the end
    // accepts two bytes, falls short of three and skips both.
    while (valid < length && i + valid < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + valid]);
      if (next < (valid == 1 ? low : 0x80) || next > (valid == 1 ? high : 0xBF)) break;
      ++valid;
    }
    if (length != 0 && valid == length) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Skips the lead with its accepted continuation bytes, at least one byte so the loop always
      // advances; the byte that broke the sequence is read again as a new lead.
      i += std::max<std::size_t>(valid, 1);
    }
  }
  return out;
}

// The first bad entry is named by its index, e.g. "recent project 3 lacks a string \"path\"";
// paths are not checked for existence or duplicates here.
Result<std::vector<RecentProject>> parse_recent_projects_text(std::string_view text) {
  auto parsed = parse_strict_json(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_array()) return CommandError::json("the recent projects list must be a JSON array");
  std::vector<RecentProject> list;
  list.reserve(parsed->size());
  for (std::size_t index = 0; index < parsed->size(); ++index) {
    const nlohmann::json& entry = (*parsed)[index];
    const std::string where = "recent project " + std::to_string(index);
    if (!entry.is_object()) return CommandError::json(where + " must be an object");
    auto path = string_member(entry, "path");
    if (!path) return CommandError::json(where + " lacks a string \"path\"");
    auto name = string_member(entry, "name");
    if (!name) return CommandError::json(where + " lacks a string \"name\"");
    auto last_opened_at = unsigned_member(entry, "lastOpenedAt");
    if (!last_opened_at) return CommandError::json(where + " lacks an unsigned integer \"lastOpenedAt\"");
    list.push_back({std::move(*path), std::move(*name), *last_opened_at});
  }
  return list;
}

// Newest first; equal times keep their order.
void sort_and_trim(std::vector<RecentProject>& list) {
  // The sort is stable, so among equal times the entry already in the list stays ahead of one
  // pushed after it.
  std::stable_sort(list.begin(), list.end(),
                   [](const RecentProject& a, const RecentProject& b) { return a.last_opened_at > b.last_opened_at; });
  // Trimming after sorting drops the oldest entries.
  if (list.size() > kMaxRecentProjects) list.resize(kMaxRecentProjects);
}

void remove_path(std::vector<RecentProject>& list, std::string_view path) {
  // Every matching entry goes, so duplicates in a hand-edited file are all removed.
  std::erase_if(list, [&](const RecentProject& entry) { return same_recent_path(entry.path, path); });
}

Result<std::uint64_t> epoch_milliseconds(std::chrono::system_clock::time_point now) {
  const auto since_epoch = now.time_since_epoch();
  // A negative count could not be stored unsigned, so it is refused rather than wrapped.
  if (since_epoch < std::chrono::system_clock::duration::zero()) {
    return CommandError::invalid_input("the system clock is set before the Unix epoch");
  }
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

Result<fs::path> recent_projects_file(const AppHandle& app) {
  auto folder = app_data_dir(app);
  if (!folder) return folder.error();
  return *folder / kRecentProjectsFileName;
}

}  // namespace

Result<std::vector<RecentProject>> parse_recent_projects(std::string_view text) {
  return parse_recent_projects_text(text);
}

bool same_recent_path(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

nlohmann::ordered_json recent_projects_to_json(const std::vector<RecentProject>& list) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& entry : list) {
    array.push_back({{"path", entry.path}, {"name", entry.name}, {"lastOpenedAt", entry.last_opened_at}});
  }
  return array;
}

Result<std::vector<RecentProject>> read_recent_projects(const fs::path& file) {
  bool kept_aside = false;
  auto stored = read_user_store<std::vector<RecentProject>>(file, kMaxRecentProjectsFileSize,
                                                            parse_recent_projects_text, &kept_aside);
  // An empty optional means there was no file, which is an empty list.
  if (stored) return stored->value_or(std::vector<RecentProject>{});
  // A list we cannot use is kept aside and the list starts again empty; a file we cannot read at
  // all fails the command.
  if (kept_aside) return std::vector<RecentProject>{};
  return stored.error();
}

Status write_recent_projects(const fs::path& file, const std::vector<RecentProject>& list) {
  // Stored paths are already valid UTF-8; replacing keeps a hand-edited oddity from throwing.
  const std::string text =
      recent_projects_to_json(list).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  return write_user_file(file, text);
}

Status record_recent_project(const AppHandle& app, std::string_view path) {
  return record_recent_project(app, path, std::chrono::system_clock::now());
}

Status record_recent_project(const AppHandle& app, std::string_view path, std::chrono::system_clock::time_point now) {
  auto file = recent_projects_file(app);
  if (!file) return file.error();
  // The list is read before the path is checked, so an unusable list file is kept aside even when
  // the path is then refused.
  auto list = read_recent_projects(*file);
  if (!list) return list.error();
  auto opened_at = epoch_milliseconds(now);
  if (!opened_at) return opened_at.error();

  std::error_code error;
  // canonical needs the file to exist and follows links; a missing file fails here as an Io error,
  // before the project-file check.
  const fs::path resolved = fs::canonical(fs::path(std::string(path)), error);
  if (error) return io_error(error);
  if (!is_project_file(resolved)) return CommandError::invalid_input(kNotProjectFile);
  // A canonical POSIX path never carries an extended-length prefix, so the text is stored as it is.
  std::string stored = replace_invalid_utf8(resolved.native());
  std::string name = resolved.filename().native();
  if (!is_valid_utf8(name)) return CommandError::invalid_input("project file name must be UTF-8");

  // Removing first keeps one entry per path, and the pushed entry carries the new time.
  remove_path(*list, stored);
  list->push_back({std::move(stored), std::move(name), *opened_at});
  sort_and_trim(*list);
  return write_recent_projects(*file, *list);
}

Result<std::vector<RecentProject>> list_recent_projects(const AppHandle& app) {
  auto file = recent_projects_file(app);
  if (!file) return file.error();
  auto list = read_recent_projects(*file);
  if (!list) return list.error();

  const std::size_t stored_count = list->size();
  // Entries whose file vanished, is not a regular file or lacks the extension are dropped.
  std::erase_if(*list, [](const RecentProject& entry) { return !is_project_file(fs::path(entry.path)); });
  // A hand-edited list longer than twelve is trimmed here too, which changes the count and so is
  // written back.
  sort_and_trim(*list);
  // Only a changed count is written back; the order alone is left as stored.
  if (list->size() != stored_count) {
    if (auto written = write_recent_projects(*file, *list); !written) return written.error();
  }
  return list;
}

Status forget_recent_project(const AppHandle& app, std::string_view path) {
  auto file = recent_projects_file(app);
  if (!file) return file.error();
  auto list = read_recent_projects(*file);
  if (!list) return list.error();
  // The given text is not canonicalized, so it must equal a stored path up to ASCII case; the file
  // is written even when nothing matched.
  remove_path(*list, path);
  return write_recent_projects(*file, *list);
}

Status clear_recent_projects(const AppHandle& app) {
  // Written without reading, so this also replaces a malformed file.
  auto file = recent_projects_file(app);
  if (!file) return file.error();
  return write_recent_projects(*file, {});
}

}  // namespace brindlework
