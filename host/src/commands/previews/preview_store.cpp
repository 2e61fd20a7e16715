/*
 * Keeps preview images as files in one folder, named from a picture's digest and a step, and holds
 * the folder under a byte bound by removing the least recently used files. put checks the size and
 * the signature, makes room, then writes to a mkstemp file in the same folder and renames it into
 * place, so a reader never sees a partial file; read sets the modification time that eviction
 * sorts by. make_room keeps a running total per folder, shared by every store of that folder in
 * this process, and lists the folder (list_and_evict) only when that total is unknown, would pass
 * the bound, or after 256 writes. During a listing, files whose names do not parse are left alone,
 * and temporary files older than ten minutes are removed.
 */
#include "commands/previews/preview_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "commands/images/png_header.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

// The length of a SHA-256 digest written as hex: 32 bytes at two digits each.
constexpr std::size_t kDigestLength = 64;
constexpr std::string_view kTempPrefix = ".tmp-";
// A temporary file this old was left by a program that stopped while writing it.
constexpr std::time_t kAbandonedAfterSeconds = 10 * 60;

// Listing the folder costs a stat a file: about 7 ms at 2,400 previews, so listing it for every
// preview written would cost a large volume seconds, growing with the folder. What this program wrote
// since the last listing is added up instead, and the folder is listed again when that sum would
// pass the bound, or after this many previews, to count what other programs sharing it wrote.
constexpr std::uint32_t kPreviewsBetweenListings = 256;

// Shared by every thread that calls put on a store of the same folder; `lock` guards both
// counters.
struct FolderTally {
  std::mutex lock;
  std::optional<std::uint64_t> total;  // nothing until the folder has been listed
  // Counts the puts added to `total` without a listing; it goes back to 0 after each listing.
  std::uint32_t written_since_listing = 0;
};

// One tally a folder for the whole program, as the store itself is made afresh for each call.
FolderTally& tally_of(const fs::path& folder) {
  // The map's entries are never erased, and each tally sits behind a unique_ptr, so the reference
  // returned stays valid after the lock is released and while the map grows.
  static std::mutex tallies_lock;
  static std::map<std::string, std::unique_ptr<FolderTally>> tallies;
  std::lock_guard guard(tallies_lock);
  // The key is the lexically normal path, so "a/./b" and "a/b" share one tally; a relative and an
  // absolute spelling of the same folder do not.
  auto& tally = tallies[folder.lexically_normal().string()];
  if (!tally) tally = std::make_unique<FolderTally>();
  return *tally;
}

// Answers true for empty text; parse_preview_name calls it only on exactly 64 characters.
bool is_lower_hex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Closes a descriptor when it goes.
struct Descriptor {
  // -1 means nothing to close; put sets it to -1 after closing the file itself, so the destructor
  // does not close it a second time.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A write may take fewer bytes than it is given, so the loop goes on from where it stopped. EINTR
// is retried, and a return of 0 ends the loop as a failure so that it cannot spin.
Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return CommandError::io(std::string("the preview could not be written: ") + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return success();
}

// Reads up to `limit` bytes from the start of the file.
std::optional<std::string> read_up_to(int fd, std::size_t limit) {
  // The whole `limit` is allocated up front and then cut to what was read; reaching the end of the
  // file early is not an error.
  std::string bytes(limit, '\0');
  std::size_t have = 0;
  while (have < limit) {
    const ssize_t got = ::read(fd, bytes.data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

CommandError not_stored() { return CommandError::invalid_input("no such preview is stored"); }

}  // namespace

bool is_preview_step(std::uint32_t step) {
  return std::find(std::begin(kPreviewSteps), std::end(kPreviewSteps), step) != std::end(kPreviewSteps);
}

// For example, 64 lower-case hex digits, '-', "512" gives {digest, 512}. A length above 65
// guarantees a non-empty step text, so front() is valid. More than four digits is refused before
// parsing, since 4096 is the longest step. A leading '0' is refused so that "0512" cannot be a
// second name for 512. The end check refuses trailing text such as "512x". Upper-case digits are
// refused, so each digest has exactly one file name.
std::optional<PreviewName> parse_preview_name(std::string_view name) {
  if (name.size() <= kDigestLength + 1 || name[kDigestLength] != '-') return std::nullopt;
  const std::string_view digest = name.substr(0, kDigestLength);
  const std::string_view step_text = name.substr(kDigestLength + 1);
  if (!is_lower_hex(digest) || step_text.size() > 4 || step_text.front() == '0') return std::nullopt;
  std::uint32_t step = 0;
  auto [end, error] = std::from_chars(step_text.data(), step_text.data() + step_text.size(), step);
  if (error != std::errc() || end != step_text.data() + step_text.size() || !is_preview_step(step)) return std::nullopt;
  return PreviewName{std::string(digest), step};
}

// The inverse of parse_preview_name for any name it accepts.
std::string preview_file_name(const PreviewName& name) { return name.digest + "-" + std::to_string(name.step); }

// At most the first 12 bytes are looked at, which is why stored() reads only 12. WebP is "RIFF" at
// offset 0 and "WEBP" at offset 8.
std::optional<std::string> sniff_preview_type(std::string_view bytes) {
  if (bytes.starts_with(kPngSignature)) return "image/png";
  if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  return std::nullopt;
}

std::string sha256_hex(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  // Fed in pieces: the length it takes is signed.
  constexpr std::size_t kPiece = 1 << 30;
  // Pieces of 1 GiB keep the gssize cast positive. With no bytes the loop does not run, and the
  // result is the digest of an empty input.
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t length = std::min(kPiece, bytes.size() - at);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data() + at), static_cast<gssize>(length));
  }
  // The string is owned by the checksum, so it is copied before g_checksum_free releases it.
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

PreviewStore::PreviewStore(fs::path folder, PreviewStoreLimits limits) : folder_(std::move(folder)), limits_(limits) {}

// The checks come before the folder is made. make_room runs before writing so that the bound
// already counts this file. Replacing an existing name adds the new bytes to the tally without
// taking off the old ones until the next listing.
Status PreviewStore::put(const PreviewName& name, std::string_view bytes) const {
  if (bytes.size() > limits_.max_file_bytes)
    return CommandError::invalid_input("the preview is larger than " + std::to_string(limits_.max_file_bytes) +
                                       " bytes");
  if (!sniff_preview_type(bytes)) return CommandError::invalid_input("the preview is not a PNG, JPEG or WebP image");
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return CommandError::io("the preview folder could not be made: " + error.message());
  make_room(bytes.size());

  // mkstemp fills in the XXXXXX in place, so `temp` then holds the real name used by rename and
  // unlink. Being in the same folder, the rename stays on one file system and replaces any preview
  // of that name in one step.
  std::string temp = (folder_ / (std::string(kTempPrefix) + "XXXXXX")).string();
  Descriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) return CommandError::io(std::string("the preview could not be written: ") + std::strerror(errno));
  Status written = write_all(file.fd, bytes);
  // close is checked because a write error can first appear when the file is closed.
  if (written && ::close(std::exchange(file.fd, -1)) != 0)
    written = CommandError::io(std::string("the preview could not be written: ") + std::strerror(errno));
  if (written && ::rename(temp.c_str(), (folder_ / preview_file_name(name)).c_str()) != 0)
    written = CommandError::io(std::string("the preview could not be stored: ") + std::strerror(errno));
  // After a successful rename the temporary name no longer exists, so it is removed only on
  // failure.
  if (!written) ::unlink(temp.c_str());
  return written;
}

// Fast path: the total is known, fewer than 256 writes have passed since the last listing, and the
// new bytes fit. Example: with a 512 MiB bound, a tally of 500 MiB and an incoming 20 MiB, 520 >
// 512, so the folder is listed and trimmed to at most 492 MiB before the 20 MiB are added.
void PreviewStore::make_room(std::uint64_t incoming) const {
  FolderTally& tally = tally_of(folder_);
  std::lock_guard guard(tally.lock);
  if (tally.total && tally.written_since_listing < kPreviewsBetweenListings &&
      *tally.total + incoming <= limits_.max_total_bytes) {
    *tally.total += incoming;
    ++tally.written_since_listing;
    return;
  }
  // The incoming bytes are counted before they are written; if put then fails, the tally stays
  // high until the next listing.
  tally.total = list_and_evict(incoming) + incoming;
  tally.written_since_listing = 0;
}

std::uint64_t PreviewStore::list_and_evict(std::uint64_t incoming) const {
  struct Kept {
    fs::path path;
    std::uint64_t size;
    timespec used;
  };
  std::vector<Kept> kept;
  std::uint64_t total = 0;
  const std::time_t now = std::time(nullptr);
  std::error_code error;
  // An error opening or advancing the listing ends the loop; a folder that does not exist gives 0.
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    struct stat info {};
    // lstat does not follow links, so only regular files in the folder itself are counted.
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (file.starts_with(kTempPrefix)) {
      // A temporary file younger than the limit may be another program's write in progress, so it
      // is kept. Temporary files are never counted either way.
      if (now - info.st_mtim.tv_sec > kAbandonedAfterSeconds) ::unlink(it->path().c_str());
      continue;
    }
    // Files of other names are not this store's: neither counted nor removed.
    if (!parse_preview_name(file)) continue;
    kept.push_back({it->path(), static_cast<std::uint64_t>(info.st_size), info.st_mtim});
    total += static_cast<std::uint64_t>(info.st_size);
  }
  // The sort is skipped when everything already fits.
  if (total + incoming <= limits_.max_total_bytes) return total;
  // Oldest modification time first, by seconds and then nanoseconds: the least recently used go
  // first.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec : a.used.tv_nsec < b.used.tv_nsec;
  });
  for (const Kept& old : kept) {
    if (total + incoming <= limits_.max_total_bytes) break;
    // ENOENT counts as freed, because another program removed the file. Any other failure keeps
    // its size in the total, so the total can stay above the bound.
    if (::unlink(old.path.c_str()) == 0 || errno == ENOENT) total -= old.size;
  }
  return total;
}

// Steps are tried in kPreviewSteps order, which makes the result smallest first. O_NOFOLLOW makes
// a link fail to open, so it is skipped. Listing does not touch the modification time, so it does
// not count as a use.
std::vector<StoredPreview> PreviewStore::stored(std::string_view digest) const {
  std::vector<StoredPreview> found;
  for (std::uint32_t step : kPreviewSteps) {
    const PreviewName name{std::string(digest), step};
    const fs::path path = folder_ / preview_file_name(name);
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (file.fd < 0) continue;
    struct stat info {};
    auto head = read_up_to(file.fd, 12);
    // fstat on the open descriptor makes the checks apply to the very file whose head was read.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || !head) continue;
    if (!sniff_preview_type(*head) || static_cast<std::uint64_t>(info.st_size) > limits_.max_file_bytes) {
      ::unlink(path.c_str());
      continue;
    }
    found.push_back({step, static_cast<std::uint64_t>(info.st_size)});
  }
  return found;
}

// A missing, non-regular or oversized file all answer not_stored; an oversized one is also
// removed.
Result<ReadPreview> PreviewStore::read(const PreviewName& name) const {
  const fs::path path = folder_ / preview_file_name(name);
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (file.fd < 0) return not_stored();
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return not_stored();
  if (static_cast<std::uint64_t>(info.st_size) > limits_.max_file_bytes) {
    ::unlink(path.c_str());
    return not_stored();
  }
  // st_size bytes are asked for: a file that shrank since gives fewer, and bytes added since are
  // not read.
  auto bytes = read_up_to(file.fd, static_cast<std::size_t>(info.st_size));
  if (!bytes) return CommandError::io(std::string("the preview could not be read: ") + std::strerror(errno));
  auto type = sniff_preview_type(*bytes);
  if (!type) {
    ::unlink(path.c_str());
    return not_stored();
  }
  // Its modification time is when it was last used: the eviction's order.
  const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  ::futimens(file.fd, times);
  return ReadPreview{std::move(*type), std::move(*bytes)};
}

// A listing without eviction or tally; temporary files are not counted.
std::uint64_t PreviewStore::total_bytes() const {
  std::uint64_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    if (parse_preview_name(it->path().filename().string()) && ::lstat(it->path().c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
      total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

}  // namespace brindlework
