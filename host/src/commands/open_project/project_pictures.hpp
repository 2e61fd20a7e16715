#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/open_project/archive_check.hpp"
#include "commands/open_project/held_picture_file.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "lib/command_error.hpp"
#include "lib/invocation.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework {

// What tells one state of a file from another: a file replaced has a new inode, one rewritten in
// place a new size or modification time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool same_content(const FileIdentity& other) const;  // size and time
  bool operator==(const FileIdentity& other) const;    // and the same file
};

// A project archive the host keeps open while the page shows it: its file stays open, so its entries
// can be read (and copied into the next save) even after a save has renamed a new file over it.
struct OpenArchive {
  std::uint64_t id = 0;
  std::filesystem::path path;
  std::shared_ptr<const zip::ZipReader> reader;
  FileIdentity identity;  // of the file as it was opened
  // Every entry's data checked against its CRC-32; answers the first failure in directory order.
  std::shared_ptr<ArchiveCheck> check;
};

// What the host knows of a picture's content, worked out once from its bytes.
struct PictureFacts {
  std::string digest;  // SHA-256, 64 lower-case hex digits
  // From the header of a PNG; nothing for other types.
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
};

// Shared by every copy of a picture's source, so the bytes are read for it once.
struct PictureFactsMemo {
  std::mutex mutex;
  std::optional<PictureFacts> facts;
};

// One picture the page shows: an entry of an open archive, or bytes the page made and handed over.
struct PictureSource {
  std::shared_ptr<OpenArchive> archive;
  const zip::EntryInfo* entry = nullptr;  // inside archive->reader
  // Handed over by the page: in the held-picture file, or in memory when no such file could be made.
  std::shared_ptr<const HeldRange> held_range;
  std::shared_ptr<const Bytes> held;
  std::uint32_t held_crc32 = 0;  // computed once, when the picture is handed over
  std::uint64_t held_size = 0;

  bool is_held() const { return held_range || held; }
  std::string type;  // the content type, by the ending of the entry path it was made for
  std::uint64_t nonce = 0;
  std::shared_ptr<PictureFactsMemo> facts = std::make_shared<PictureFactsMemo>();
};

struct PictureRef {
  std::uint64_t id = 0;
  std::string url;
};

struct OpenedEntry {
  std::string path;
  std::uint64_t length = 0;
  PictureRef picture;
};

// The reply of open_project.
struct OpenedProject {
  nlohmann::json project;
  std::vector<OpenedEntry> entries;  // by path, as the listing of read_project_file
  std::uint64_t archive = 0;
};

// One entry of the archive to save, and the picture that fills it.
struct SavedEntry {
  std::string path;
  std::uint64_t picture = 0;
};

// The pictures of the open project, by id: the page names them in its asset records and shows them
// through their URLs ("<origin>/pictures/<id>-<nonce>"), and a save names them as its entries. A
// picture lives until the page releases it. Safe from any thread.
class ProjectPictures {
 public:
  explicit ProjectPictures(ArchiveLimits limits = {});

  // Where the check of an opened archive, and the digests of several pictures asked for at once, run,
  // and on how many tasks at once; until this is called, on threads of its own.
  void run_checks_on(TaskRunner runner, std::size_t workers);
  // The folder of the held-picture file (made at the first picture handed over); until this is
  // called, the system's temporary folder.
  void hold_pictures_in(std::filesystem::path folder);

  // Reads the directory and "project.json" with the checks of read_project_file and keeps the archive
  // open; every entry's data is then checked in the background (check_archive answers it).
  Result<OpenedProject> open_project(const std::string& path);
  // Waits for the check of an archive that open_project answered, once: the archive is then forgotten
  // here (its pictures keep it open).
  Status check_archive(std::uint64_t archive);
  // Takes a picture the page made; `path` is the entry path it was made for (it gives the type).
  Result<PictureRef> hold_picture(std::string_view path, std::string_view bytes);
  // The picture's bytes, decoded when the archive compresses them.
  Result<Bytes> read_picture(std::uint64_t id) const;
  void release_pictures(const std::vector<std::uint64_t>& ids);
  // The picture behind a URL's id and nonce; nothing when there is none.
  std::optional<PictureSource> find(std::uint64_t id, std::uint64_t nonce) const;
  // The bytes of a picture found.
  Result<Bytes> bytes_of(const PictureSource& source) const;
  // The digest and size of a held picture's content, read from its bytes at the first ask.
  Result<PictureFacts> facts_of(std::uint64_t id) const;
  // The facts of each picture, in the order given: those not known yet are worked out side by side,
  // the calling thread taking its share, so that it never waits for a task that has not started.
  std::vector<Result<PictureFacts>> facts_of_each(const std::vector<std::uint64_t>& ids) const;
  // Calls `work` with each index below `count`, side by side on the tasks the checks run on, the
  // calling thread taking its share; returns when every call has.
  void run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& work) const;

  // Writes the archive at `path` through a project write session: "project.json", then the entries in
  // the order given, each copied as its archive stores it (or written from the bytes held here), then
  // the rename. Refused when a file copied from, or the file being replaced, changed on disk since it
  // was opened. Afterwards the new file is kept open and the written pictures are read from it.
  Status save_project(ProjectWriteSessions& sessions, const std::string& path, const nlohmann::json& project,
                      const std::vector<SavedEntry>& entries);

  // Pictures held; for tests.
  std::size_t picture_count() const;

 private:
  PictureRef add_locked(PictureSource source);
  // The picture behind an id, copied out under the lock; refused when it is not held.
  Result<PictureSource> held_source(std::uint64_t id) const;
  Result<std::shared_ptr<OpenArchive>> open_archive(const std::filesystem::path& path);

  ArchiveLimits limits_;
  TaskRunner check_runner_;
  std::size_t check_workers_;
  std::filesystem::path held_folder_;
  std::shared_ptr<HeldPictureFile> held_file_;
  bool held_file_failed_ = false;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, PictureSource> pictures_;
  std::unordered_map<std::uint64_t, std::shared_ptr<OpenArchive>> unchecked_;
  // The archive last opened or saved at each path: a save over that path must find it unchanged.
  std::unordered_map<std::string, std::weak_ptr<OpenArchive>> current_;
  std::uint64_t last_picture_ = 0;
  std::uint64_t last_archive_ = 0;
  std::mt19937_64 nonces_;
};

// The page's arguments: [{path, picture}] and [picture, ...]; a wrong shape is refused with a reason.
Result<std::vector<SavedEntry>> saved_entries_from_json(const nlohmann::json& value);
Result<std::vector<std::uint64_t>> picture_ids_from_json(const nlohmann::json& value);

// Compact JSON with the keys in the order `project`, `entries`, `archive`; each entry {path, length,
// picture, url}.
std::string encode_opened_project(const OpenedProject& opened);
std::string encode_picture_ref(const PictureRef& ref);

// The content type of a picture by the exact lower-case ending of its entry path.
std::string picture_type(std::string_view path);

// "<id>-<nonce in hex>" of a picture URL's last segment; nothing when it is not of that form.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_picture_name(std::string_view name);

// The path of picture URLs on the app's origin.
inline constexpr std::string_view kPicturePathPrefix = "/pictures/";

}  // namespace brindlework
