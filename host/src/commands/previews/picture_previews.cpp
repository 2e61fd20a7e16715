/*
 * Moves picture previews between the page, the preview store and the PNG preview maker. Previews
 * the page made arrive as a binary frame. Each entry name is parsed into a picture id and a step,
 * and the payload is stored under that picture's digest. Previews the host makes are scaled from
 * the picture's bytes on side-by-side tasks, after a check of the store so that stored steps are
 * not made again. Both paths answer through found_of, which lists what the store holds for a
 * digest as URLs on the app origin, and encode_found_previews turns that list into JSON.
 * PreviewRequests keeps one weak flag per request number, so withdraw can stop
 * make_picture_previews between pictures and during a picture's read.
 */
#include "commands/previews/picture_previews.hpp"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "commands/previews/png_previews.hpp"
#include "lib/app_config.hpp"
#include "lib/folders.hpp"

namespace brindlework {

namespace {

// bytes views the frame entry's payload, so a Handed must not outlive the frame.
struct Handed {
  std::uint64_t picture = 0;
  std::uint32_t step = 0;
  std::string_view bytes;
};

// "<picture id>/<step>", digits only.
std::optional<Handed> parse_handed_name(std::string_view name) {
  // "12/256" gives picture 12 and step 256; "/256", "12/" and a name with no slash are refused
  // here.
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == name.size()) return std::nullopt;
  Handed handed;
  const char* begin = name.data();
  const char* end = begin + name.size();
  // from_chars takes no spaces, and for unsigned types no sign; out_of_range refuses an id past 64
  // bits, and the end check refuses trailing text such as "12a/256".
  auto [id_end, id_error] = std::from_chars(begin, begin + slash, handed.picture);
  if (id_error != std::errc() || id_end != begin + slash) return std::nullopt;
  auto [step_end, step_error] = std::from_chars(begin + slash + 1, end, handed.step);
  if (step_error != std::errc() || step_end != end) return std::nullopt;
  if (!is_preview_step(handed.step)) return std::nullopt;
  return handed;
}

// URLs are kAppOrigin, then "/previews/", then the store's file name for the digest and step, in
// the order store.stored gives them.
FoundPicturePreviews found_of(const PreviewStore& store, std::uint64_t id, const PictureFacts& facts) {
  FoundPicturePreviews picture{id, facts.width, facts.height, {}};
  for (const auto& preview : store.stored(facts.digest)) {
    picture.previews.push_back(
        {preview.step, preview.size,
         std::string(kAppOrigin) + std::string(kPreviewPathPrefix) + preview_file_name({facts.digest, preview.step})});
  }
  return picture;
}

}  // namespace

Result<std::filesystem::path> preview_store_dir(const AppHandle& app) {
  auto cache = local_cache_dir(app);
  if (!cache) return cache.error();
  return *cache / "previews";
}

// Every name is parsed before anything is put, so one bad name leaves the store untouched.
Status store_picture_previews(const PreviewStore& store, const ProjectPictures& pictures, const BinaryFrame& frame) {
  std::vector<Handed> handed;
  handed.reserve(frame.entries.size());
  for (const auto& entry : frame.entries) {
    auto parsed = parse_handed_name(entry.path);
    if (!parsed) return CommandError::invalid_input("a preview must be named <picture id>/<step>: " + entry.path);
    parsed->bytes = entry.payload;
    handed.push_back(*parsed);
  }
  for (const auto& preview : handed) {
    auto facts = pictures.facts_of(preview.picture);
    if (!facts) continue;
    (void)store.put({facts->digest, preview.step}, preview.bytes);
  }
  return success();
}

// Pruning expired entries keeps the map to requests whose handles are still held. Beginning a
// number again replaces its flag, so a withdraw then reaches only the newest request with that
// number.
std::shared_ptr<const std::atomic<bool>> PreviewRequests::begin(std::uint64_t request) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [](const auto& entry) { return entry.second.expired(); });
  running_[request] = flag;
  return flag;
}

void PreviewRequests::withdraw(std::uint64_t request) {
  std::lock_guard lock(mutex_);
  auto found = running_.find(request);
  if (found == running_.end()) return;
  // lock fails when the last handle went after the prune; the withdraw then does nothing.
  if (auto flag = found->second.lock()) flag->store(true);
}

std::vector<FoundPicturePreviews> make_picture_previews(const PreviewStore& store, const ProjectPictures& pictures,
                                                        const std::vector<std::uint64_t>& ids,
                                                        const std::vector<std::uint32_t>& steps,
                                                        const std::atomic<bool>* withdrawn) {
  // A null flag means the request can never be withdrawn.
  auto gone = [&] { return withdrawn && withdrawn->load(); };
  // One slot per index, so the tasks write without a lock and the answer keeps the order of ids.
  std::vector<std::optional<FoundPicturePreviews>> made(ids.size());
  pictures.run_side_by_side(ids.size(), [&](std::size_t index) {
    if (gone()) return;
    auto facts = pictures.facts_of(ids[index]);
    if (!facts || !facts->width || !facts->height) return;
    const std::uint32_t longer = std::max(*facts->width, *facts->height);
    auto stored = store.stored(facts->digest);
    // Steps at or above the longer side count as present, because the maker makes none of them.
    // Example: for a 300×200 picture and steps {128, 512}, only 128 must already be stored.
    const bool all_stored = std::all_of(steps.begin(), steps.end(), [&](std::uint32_t step) {
      return step >= longer || std::any_of(stored.begin(), stored.end(),
                                           [&](const StoredPreview& preview) { return preview.step == step; });
    });
    if (!all_stored) {
      if (gone()) return;
      auto bytes = pictures.read_picture(ids[index]);
      if (!bytes) return;
      auto previews = make_png_previews(*bytes, steps, withdrawn);
      if (!previews) return;
      // Puts that fail are ignored: found_of lists only what the store holds, so a preview the
      // store did not take is simply absent.
      for (const auto& preview : previews->previews) (void)store.put({facts->digest, preview.step}, preview.png);
    }
    made[index] = found_of(store, ids[index], *facts);
  });
  std::vector<FoundPicturePreviews> found;
  for (auto& picture : made)
    if (picture && !picture->previews.empty()) found.push_back(std::move(*picture));
  return found;
}

Result<std::vector<std::uint32_t>> preview_steps_from_json(const nlohmann::json& value) {
  if (!value.is_array()) return CommandError::invalid_input("steps must be a list of preview steps");
  std::vector<std::uint32_t> steps;
  for (const auto& item : value) {
    // Items that are not unsigned integers (negative, fractional, text) become 0 and are checked
    // as that. The 32-bit bound stops the cast from wrapping, since 4294967552 would otherwise
    // become 256.
    const std::uint64_t step = item.is_number_unsigned() ? item.get<std::uint64_t>() : 0;
    if (step > 0xffffffffu || !is_preview_step(std::uint32_t(step)))
      return CommandError::invalid_input("not a preview step: " + item.dump());
    steps.push_back(std::uint32_t(step));
  }
  return steps;
}

std::vector<FoundPicturePreviews> find_picture_previews(const PreviewStore& store, const ProjectPictures& pictures,
                                                        const std::vector<std::uint64_t>& ids) {
  std::vector<FoundPicturePreviews> found;
  // facts_of_each answers by position, matching ids index for index.
  const auto each = pictures.facts_of_each(ids);
  for (std::size_t index = 0; index < ids.size(); ++index) {
    const std::uint64_t id = ids[index];
    const auto& facts = each[index];
    if (!facts) continue;
    auto picture = found_of(store, id, *facts);
    if (!picture.previews.empty()) found.push_back(std::move(picture));
  }
  return found;
}

std::string encode_found_previews(const std::vector<FoundPicturePreviews>& found) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& picture : found) {
    nlohmann::json item = {{"picture", picture.picture}};
    // Sizes are written only when both are known, and never one without the other.
    if (picture.width && picture.height) {
      item["width"] = *picture.width;
      item["height"] = *picture.height;
    }
    nlohmann::json previews = nlohmann::json::array();
    for (const auto& preview : picture.previews)
      previews.push_back({{"step", preview.step}, {"size", preview.size}, {"url", preview.url}});
    item["previews"] = std::move(previews);
    list.push_back(std::move(item));
  }
  return encode_json(list);
}

}  // namespace brindlework
