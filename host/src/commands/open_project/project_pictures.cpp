/*
 * Keeps a registry of pictures by id, each backed by an open archive's entry, a held-file slot or
 * bytes in memory, and reads, describes, releases and saves them. open_project() lists an archive,
 * starts its background ArchiveCheck and registers a picture per listed entry; check_archive()
 * collects that check's answer once. hold_picture() adds pictures the page hands over.
 * save_project() writes every picture into a new archive, then points the written ones at the
 * reopened file. mutex_ guards the maps and counters; reading, hashing and writing use copied
 * PictureSource values outside it.
 */
#include "commands/open_project/project_pictures.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <thread>
#include <unordered_set>
#include <utility>

#include "commands/images/png_header.hpp"
#include "commands/previews/preview_store.hpp"
#include "commands/project_read/read_project.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/app_config.hpp"
#include "lib/utf8.hpp"
#include "zip/zip_format.hpp"

namespace brindlework {

namespace {

// Size and modification time to the nanosecond stand for the content; device and inode stand for
// which file it is.
std::optional<FileIdentity> identity_of(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

std::optional<FileIdentity> descriptor_identity(int fd) {
  struct stat info {};
  // Empty for a negative descriptor, which a reader without a file has, or when fstat fails.
  if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
  return identity_of(info);
}

CommandError changed_on_disk(const std::filesystem::path& path) {
  return CommandError::invalid_input("the project file was changed by another program since it was opened: " +
                                     clip_for_message(path.string()));
}

CommandError too_large(const std::string& name) {
  return CommandError::invalid_archive("entry is too large: " + clip_for_message(name));
}

std::string hex(std::uint64_t value) {
  char text[17];
  // Always 16 lower-case hex digits: 255 gives 00000000000000ff. parse_picture_name reads the
  // nonce back in base 16.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

namespace {

std::optional<std::uint64_t> whole_number(const nlohmann::json& value) {
  // Accepts unsigned values and non-negative signed ones; fractions and negative numbers give
  // nothing.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

}  // namespace

Result<std::vector<SavedEntry>> saved_entries_from_json(const nlohmann::json& value) {
  if (!value.is_array()) return CommandError::invalid_input("expected a list of entries");
  std::vector<SavedEntry> entries;
  entries.reserve(value.size());
  for (const auto& item : value) {
    const auto path = item.is_object() ? item.find("path") : item.end();
    const auto picture = item.is_object() ? item.find("picture") : item.end();
    // The first malformed item fails the whole list; nothing partial is returned.
    if (!item.is_object() || path == item.end() || !path->is_string() || picture == item.end() ||
        !whole_number(*picture)) {
      return CommandError::invalid_input("each entry must be {path: text, picture: integer}");
    }
    entries.push_back({path->get<std::string>(), *whole_number(*picture)});
  }
  return entries;
}

Result<std::vector<std::uint64_t>> picture_ids_from_json(const nlohmann::json& value) {
  if (!value.is_array()) return CommandError::invalid_input("expected a list of picture ids");
  std::vector<std::uint64_t> ids;
  ids.reserve(value.size());
  for (const auto& item : value) {
    auto id = whole_number(item);
    if (!id) return CommandError::invalid_input("a picture id must be a non-negative integer");
    ids.push_back(*id);
  }
  return ids;
}

std::string encode_picture_ref(const PictureRef& ref) {
  return encode_json(nlohmann::json{{"picture", ref.id}, {"url", ref.url}});
}

std::string encode_opened_project(const OpenedProject& opened) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& entry : opened.entries) {
    entries.push_back(
        {{"path", entry.path}, {"length", entry.length}, {"picture", entry.picture.id}, {"url", entry.picture.url}});
  }
  // Assembled by hand around encode_json so the keys come out as project, entries, archive, with
  // the archive id as a plain decimal number.
  return "{\"project\":" + encode_json(opened.project) + ",\"entries\":" + encode_json(entries) +
         ",\"archive\":" + std::to_string(opened.archive) + "}";
}

bool FileIdentity::same_content(const FileIdentity& other) const {
  // Leaves out device and inode so an open descriptor can be compared with its own earlier state:
  // a file rewritten in place keeps its inode but changes size or time.
  return size == other.size && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  // Full equality also tells when a different file now sits at the same path, as when another
  // program replaced it by rename.
  return device == other.device && inode == other.inode && same_content(other);
}

std::string picture_type(std::string_view path) {
  // Exact-suffix match; a path with any other ending gets image/png.
  if (path.ends_with(".webp")) return "image/webp";
  if (path.ends_with(".jpg") || path.ends_with(".jpeg")) return "image/jpeg";
  if (path.ends_with(".svg")) return "image/svg+xml";
  return "image/png";
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_picture_name(std::string_view name) {
  const std::size_t dash = name.find('-');
  // For example, 12-ab gives id 12 and nonce 171. No dash, a dash first or last, a sign, a second
  // dash or a number too large for 64 bits gives nothing.
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return std::nullopt;
  std::uint64_t id = 0;
  std::uint64_t nonce = 0;
  const char* begin = name.data();
  const char* end = name.data() + name.size();
  auto [id_end, id_error] = std::from_chars(begin, begin + dash, id);
  if (id_error != std::errc() || id_end != begin + dash) return std::nullopt;
  auto [nonce_end, nonce_error] = std::from_chars(begin + dash + 1, end, nonce, 16);
  if (nonce_error != std::errc() || nonce_end != end) return std::nullopt;
  return std::pair{id, nonce};
}

ProjectPictures::ProjectPictures(ArchiveLimits limits)
    : limits_(limits),
      check_runner_([](std::function<void()> task) { std::thread(std::move(task)).detach(); }),
      check_workers_(std::max(1u, std::thread::hardware_concurrency())),
      held_folder_(std::filesystem::temp_directory_path() / kApplicationId),
      nonces_(std::random_device{}()) {}

void ProjectPictures::hold_pictures_in(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  // Takes effect only while no held file exists, since hold_picture creates one once and keeps it.
  held_folder_ = std::move(folder);
}

void ProjectPictures::run_checks_on(TaskRunner runner, std::size_t workers) {
  std::lock_guard lock(mutex_);
  check_runner_ = std::move(runner);
  check_workers_ = std::max<std::size_t>(workers, 1);
}

PictureRef ProjectPictures::add_locked(PictureSource source) {
  // Called with mutex_ held. Ids start at 1 and only grow, so a released id is never handed out
  // again.
  const std::uint64_t id = ++last_picture_;
  source.nonce = nonces_();
  PictureRef ref{
      id, std::string(kAppOrigin) + std::string(kPicturePathPrefix) + std::to_string(id) + "-" + hex(source.nonce)};
  pictures_.emplace(id, std::move(source));
  return ref;
}

Result<std::shared_ptr<OpenArchive>> ProjectPictures::open_archive(const std::filesystem::path& path) {
  zip::ReaderLimits reader_limits;
  reader_limits.max_entries = limits_.max_entries;
  reader_limits.too_many_entries = CommandError::invalid_archive("too many archive entries");
  auto opened = zip::ZipReader::open(path, reader_limits);
  if (!opened) return opened.error();
  auto archive = std::make_shared<OpenArchive>();
  archive->path = path;
  archive->reader = std::make_shared<const zip::ZipReader>(std::move(*opened));
  // The identity of the descriptor the reader holds, not of the path, so it describes the file
  // actually read even if the path is later replaced.
  auto identity = descriptor_identity(archive->reader->descriptor());
  if (!identity) return io_error(errno, path);
  archive->identity = *identity;
  archive->check = ArchiveCheck::passed();  // what this program wrote needs none; open_project starts one
  return archive;
}

Result<OpenedProject> ProjectPictures::open_project(const std::string& path) {
  auto archive = open_archive(path);
  if (!archive) return archive.error();
  auto listing = list_project_archive(*(*archive)->reader, limits_);
  if (!listing) return listing.error();
  // Checked only once the listing is known to be sound: a refused archive costs no reading.
  {
    // check_runner_ and check_workers_ are guarded by mutex_. The check then runs on its own tasks
    // while the pictures below are registered.
    std::lock_guard lock(mutex_);
    (*archive)->check = ArchiveCheck::start((*archive)->reader, limits_, check_runner_, check_workers_);
  }

  OpenedProject opened;
  opened.project = std::move(listing->project);
  std::lock_guard lock(mutex_);
  (*archive)->id = ++last_archive_;
  opened.archive = (*archive)->id;
  for (const auto& listed : listing->entries) {
    PictureSource source;
    source.archive = *archive;
    // find may give null for a listed path; bytes_of then answers that picture with a zip error.
    source.entry = (*archive)->reader->find(listed.path);
    source.type = picture_type(listed.path);
    opened.entries.push_back({listed.path, listed.length, add_locked(std::move(source))});
  }
  // Held in unchecked_ until check_archive collects the answer. current_ lets a later save to this
  // path find the archive, through lock(), so the map alone does not keep it open.
  unchecked_.emplace(opened.archive, *archive);
  current_[(*archive)->path.string()] = *archive;
  return opened;
}

Status ProjectPictures::check_archive(std::uint64_t id) {
  std::shared_ptr<OpenArchive> archive;
  {
    std::lock_guard lock(mutex_);
    auto found = unchecked_.find(id);
    if (found == unchecked_.end())
      return CommandError::invalid_input("no project is being opened with the id " + std::to_string(id));
    // Removed, so each check is collected once and a second call with the same id is refused.
    archive = std::move(found->second);
    unchecked_.erase(found);
  }
  // Waited on outside mutex_, since this blocks until every piece is checked; the moved-out
  // pointer keeps the archive alive meanwhile.
  return archive->check->wait();
}

Result<PictureRef> ProjectPictures::hold_picture(std::string_view path, std::string_view bytes) {
  // Refused against the same per-entry limit an archive entry has.
  if (bytes.size() > limits_.max_entry_size) return too_large(std::string(path));
  PictureSource source;
  // CRC-32 and size are taken now so save_project can write the picture as a stored entry without
  // reading it back.
  source.held_crc32 = zip::format::crc32_of(bytes);
  source.held_size = bytes.size();
  source.type = picture_type(path);
  std::shared_ptr<HeldPictureFile> file;
  {
    std::lock_guard lock(mutex_);
    // Created on first need and never retried after a failure; after that every picture is held in
    // memory.
    if (!held_file_ && !held_file_failed_) {
      auto created = HeldPictureFile::create(held_folder_);
      if (created) held_file_ = std::move(*created);
      held_file_failed_ = !created;  // held in memory from now on
    }
    file = held_file_;
  }
  // Appended outside mutex_; the held file guards only its own offset reservation.
  auto range = file ? file->append(bytes) : Result<HeldRange>(CommandError::io("no held-picture file"));
  if (range) {
    // The space goes back once no picture, save or reply uses it any more.
    source.held_range = std::shared_ptr<const HeldRange>(new HeldRange(std::move(*range)), [](const HeldRange* held) {
      held->file->release(*held);
      delete held;
    });
  } else {
    // A failed append falls back to a copy in memory.
    source.held = std::make_shared<const Bytes>(bytes);
  }
  std::lock_guard lock(mutex_);
  return add_locked(std::move(source));
}

std::optional<PictureSource> ProjectPictures::find(std::uint64_t id, std::uint64_t nonce) const {
  std::lock_guard lock(mutex_);
  auto found = pictures_.find(id);
  // A wrong nonce is answered the same way as an unknown id.
  if (found == pictures_.end() || found->second.nonce != nonce) return std::nullopt;
  // A copy, whose shared pointers keep the archive or held bytes alive after the lock is gone.
  return found->second;
}

// Looks up by id alone, without the nonce that find() checks.
Result<PictureSource> ProjectPictures::held_source(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto found = pictures_.find(id);
  if (found == pictures_.end()) return CommandError::invalid_input("picture is not held: " + std::to_string(id));
  return found->second;
}

Result<Bytes> ProjectPictures::bytes_of(const PictureSource& source) const {
  // Order of preference: held-file slot, then memory, then the archive entry, read in full within
  // max_entry_size.
  if (source.held_range) return source.held_range->file->read(*source.held_range);
  if (source.held) return *source.held;
  if (!source.entry) return CommandError::zip("specified file not found in archive");
  return source.archive->reader->read(*source.entry, limits_.max_entry_size, too_large(source.entry->name));
}

Result<PictureFacts> ProjectPictures::facts_of(std::uint64_t id) const {
  auto source = held_source(id);
  if (!source) return source.error();
  // The cache lock is held across the read and hash, so concurrent requests for one picture
  // compute it once. A failed read stores nothing and is tried again next call.
  std::lock_guard lock(source->facts->mutex);
  if (source->facts->facts) return *source->facts->facts;
  auto bytes = bytes_of(*source);
  if (!bytes) return bytes.error();
  PictureFacts facts{sha256_hex(*bytes), std::nullopt, std::nullopt};
  // Width and height are filled only when the bytes start with a PNG header; otherwise they stay
  // empty.
  if (auto size = png_header_size(*bytes)) {
    facts.width = size->width;
    facts.height = size->height;
  }
  source->facts->facts = facts;
  return facts;
}

std::vector<Result<PictureFacts>> ProjectPictures::facts_of_each(const std::vector<std::uint64_t>& ids) const {
  // Every slot starts as an error and is overwritten by the one worker that takes its index, so
  // results keep the order of ids.
  std::vector<Result<PictureFacts>> facts(ids.size(), CommandError::invalid_input("picture is not held"));
  run_side_by_side(ids.size(), [&](std::size_t index) { facts[index] = facts_of(ids[index]); });
  return facts;
}

void ProjectPictures::run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& work) const {
  struct Shared {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t done = 0;
  };
  // The shared state lives on the heap because helper tasks hold it by pointer and may run after
  // this call returns.
  auto shared = std::make_shared<Shared>();
  // Takes the next item no one has taken, until none is left. A task that starts after every item was
  // taken touches nothing of this call's, which may have returned by then.
  auto take = [shared, count, &work] {
    for (;;) {
      // fetch_add hands each index to exactly one taker.
      const std::size_t index = shared->next.fetch_add(1);
      if (index >= count) return;
      work(index);
      std::lock_guard lock(shared->mutex);
      if (++shared->done == count) shared->finished.notify_all();
    }
  };
  TaskRunner runner;
  std::size_t workers = 1;
  {
    std::lock_guard lock(mutex_);
    runner = check_runner_;
    workers = check_workers_;
  }
  // The caller is one worker, so one helper fewer is started: 8 workers and 3 items give 2
  // helpers. With 0 items there are none and the wait below ends at once.
  const std::size_t helpers = std::min(workers, count) - std::min<std::size_t>(1, count);
  for (std::size_t i = 0; i < helpers; ++i) runner(take);
  // The caller takes items too, so the call finishes even if no helper ever starts; afterwards it
  // waits only for items helpers already took.
  take();
  std::unique_lock lock(shared->mutex);
  shared->finished.wait(lock, [&] { return shared->done == count; });
}

Result<Bytes> ProjectPictures::read_picture(std::uint64_t id) const {
  auto source = held_source(id);
  if (!source) return source.error();
  return bytes_of(*source);
}

void ProjectPictures::release_pictures(const std::vector<std::uint64_t>& ids) {
  std::vector<PictureSource> released;  // archives close outside the lock
  // The lock_guard is declared after released, so it unlocks before released is destroyed, closing
  // archives and punching held slots.
  std::lock_guard lock(mutex_);
  for (std::uint64_t id : ids) {
    auto found = pictures_.find(id);
    // Unknown or already released ids, duplicates included, are skipped.
    if (found == pictures_.end()) continue;
    released.push_back(std::move(found->second));
    pictures_.erase(found);
  }
}

std::size_t ProjectPictures::picture_count() const {
  std::lock_guard lock(mutex_);
  return pictures_.size();
}

Status ProjectPictures::save_project(ProjectWriteSessions& sessions, const std::string& path,
                                     const nlohmann::json& project, const std::vector<SavedEntry>& entries) {
  std::vector<PictureSource> sources;
  std::shared_ptr<OpenArchive> replaced;
  {
    std::lock_guard lock(mutex_);
    // Every picture is looked up before anything is touched, so one unknown id refuses the save
    // with no file written.
    for (const auto& entry : entries) {
      auto found = pictures_.find(entry.picture);
      if (found == pictures_.end())
        return CommandError::invalid_input("picture is not held: " + std::to_string(entry.picture));
      sources.push_back(found->second);
    }
    // The archive currently open at this path, if it is still alive, for the replacement check
    // below.
    if (auto current = current_.find(path); current != current_.end()) replaced = current->second.lock();
  }

  // A file that another program rewrote in place reads differently now; one it replaced would be
  // overwritten by this save. Either way nothing is copied or written.
  std::unordered_set<const OpenArchive*> verified;
  for (const auto& source : sources) {
    // Each distinct archive is checked once, however many pictures come from it.
    if (!source.archive || !verified.insert(source.archive.get()).second) continue;
    auto now = descriptor_identity(source.archive->reader->descriptor());
    if (!now || !now->same_content(source.archive->identity)) return changed_on_disk(source.archive->path);
  }
  if (replaced) {
    struct stat info {};
    // A missing file at the path passes; one with a different device, inode, size or time fails.
    if (::stat(path.c_str(), &info) == 0 && !(*identity_of(info) == replaced->identity)) return changed_on_disk(path);
  }

  auto session = begin_project_write(sessions, path, project);
  if (!session) return session.error();
  // On any failure the session is aborted and the caller gets the entry's error; the abort's own
  // result is dropped.
  auto fail = [&](CommandError error) -> Status {
    (void)abort_archive_write(sessions, *session);
    return error;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PictureSource& source = sources[i];
    const std::string& name = entries[i].path;
    Status appended = success();
    if (source.is_held() && !should_compress_entry(name)) {
      // Stored as it is, with the CRC-32 taken when it was handed over; from the held-picture file
      // in the kernel.
      zip::StoredPayload stored;
      if (source.held_range) {
        stored = {{}, source.held_range->file->descriptor(), source.held_range->offset, source.held_range->length};
      } else {
        stored = {*source.held};
      }
      appended = append_session_copy(sessions, *session, name,
                                     {zip::kMethodStored, source.held_crc32, source.held_size, stored});
    } else if (source.is_held()) {
      auto bytes = bytes_of(source);
      if (!bytes) return fail(bytes.error());
      appended = append_session_entry(sessions, *session, name, *bytes);
    } else if (!source.entry) {
      return fail(CommandError::zip("specified file not found in archive"));
    } else if (source.entry->method == zip::kMethodStored || source.entry->method == zip::kMethodDeflate) {
      // Copied file to file as the open archive stores it.
      const zip::ZipReader& reader = *source.archive->reader;
      // The entry's compressed bytes are copied with its method, CRC-32 and size unchanged, so
      // nothing is decoded.
      auto offset = reader.stored_offset(*source.entry);
      if (!offset) return fail(offset.error());
      zip::StoredPayload stored{{}, reader.descriptor(), *offset, source.entry->compressed_size};
      Bytes in_memory;
      // With no descriptor, the stored bytes are read into in_memory, which stays in scope through
      // the append below.
      if (stored.fd < 0) {
        auto bytes = reader.read_stored(*source.entry, limits_.max_entry_size);
        if (!bytes) return fail(bytes.error());
        in_memory = std::move(*bytes);
        stored = {in_memory};
      }
      appended = append_session_copy(sessions, *session, name,
                                     {source.entry->method, source.entry->crc32, source.entry->size, stored});
      // A file cut short or rewritten while it was being copied from is named as such.
      if (!appended) {
        auto now = descriptor_identity(reader.descriptor());
        if (!now || !now->same_content(source.archive->identity)) return fail(changed_on_disk(source.archive->path));
      }
    } else {
      // A method this writer does not write: decoded, and written as a fresh entry is.
      auto bytes = bytes_of(source);
      if (!bytes) return fail(bytes.error());
      appended = append_session_entry(sessions, *session, name, *bytes);
    }
    if (!appended) return fail(appended.error());
  }
  if (auto finished = finish_archive_write(sessions, *session); !finished) return finished;

  // The new file is read from now on: written pictures let go of the bytes held for them. A picture
  // that was not written keeps its source, so whatever the history can bring back stays readable.
  // The archives copied from may be the last users of a file the rename replaced; the file system
  // frees such a file when its descriptor closes, which takes a while for a large one. Not on the
  // save's time: they are let go of on a thread of their own, with the held pictures' space.
  std::vector<std::shared_ptr<OpenArchive>> let_go;
  // The save's copies of every source archive, and the replaced one, go into let_go.
  for (auto& source : sources) let_go.push_back(std::move(source.archive));
  let_go.push_back(std::move(replaced));
  auto reopened = open_archive(path);
  std::lock_guard lock(mutex_);
  // The thread body is empty. Its work is destroying the captured archives and sources when it
  // ends, which closes descriptors and runs held-range deleters off this thread.
  const auto later = [&] { std::thread([archives = std::move(let_go), held = std::move(sources)] {}).detach(); };
  // The new file is already written. If it cannot be reopened, pictures keep their old sources and
  // the path is forgotten, but the save still succeeds.
  if (!reopened) {
    current_.erase(path);
    later();
    return success();
  }
  (*reopened)->id = ++last_archive_;
  current_[path] = *reopened;
  for (const auto& entry : entries) {
    auto found = pictures_.find(entry.picture);
    const zip::EntryInfo* written = (*reopened)->reader->find(entry.path);
    // A picture released during the save, or a path not found in the new file, keeps its old
    // source.
    if (found == pictures_.end() || !written) continue;
    // The old archive goes to let_go and the picture now reads from the reopened file. Its held
    // bytes and slot are dropped here, and the slot is punched once the copy in sources goes on
    // the background thread.
    let_go.push_back(std::exchange(found->second.archive, *reopened));
    found->second.entry = written;
    found->second.held.reset();
    found->second.held_range.reset();
  }
  // Called after the loop so the archives swapped out above leave with the rest.
  later();
  return success();
}

}  // namespace brindlework
