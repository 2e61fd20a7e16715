#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/open_project/project_pictures.hpp"
#include "commands/previews/preview_store.hpp"
#include "commands/project_session/binary_frame.hpp"
#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// local_cache_dir / "previews": the previews the page made, kept for the next run.
Result<std::filesystem::path> preview_store_dir(const AppHandle& app);

// Takes the previews the page made of held pictures: a frame whose entries are named
// "<picture id>/<step>". A malformed name refuses the whole frame; a picture no longer held, or a
// preview the store cannot keep, is skipped: the store is a cache, and nothing waits for it.
Status store_picture_previews(const PreviewStore& store, const ProjectPictures& pictures, const BinaryFrame& frame);

struct FoundPreview {
  std::uint32_t step = 0;
  std::uint64_t size = 0;
  std::string url;
};

struct FoundPicturePreviews {
  std::uint64_t picture = 0;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::vector<FoundPreview> previews;  // smallest step first
};

// The stored previews of each picture that has some; pictures not held, or with none, are left out.
std::vector<FoundPicturePreviews> find_picture_previews(const PreviewStore& store, const ProjectPictures& pictures,
                                                        const std::vector<std::uint64_t>& ids);
// The page's requests for previews the host makes, by the page's number for each: a request the
// page withdraws while its pictures are read stops, and its pictures not started yet are not read.
// Safe from any thread.
class PreviewRequests {
 public:
  // The request's flag, true once it is withdrawn; ended when the returned handle goes.
  std::shared_ptr<const std::atomic<bool>> begin(std::uint64_t request);
  // A request that has not begun, or has ended, is not known here: nothing happens.
  void withdraw(std::uint64_t request);

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::weak_ptr<std::atomic<bool>>> running_;
};

// Makes the previews of held PNG pictures at the steps given (those smaller than each picture), each
// picture read on its own task side by side, and puts them in the store; answered as
// find_picture_previews answers. A picture whose previews the store holds already is answered from
// there. Left out: pictures not held, those the maker refuses (see png_previews.hpp), those whose previews the store
// would not take, which the page then makes itself, and all not made before `withdrawn` turned true.
std::vector<FoundPicturePreviews> make_picture_previews(const PreviewStore& store, const ProjectPictures& pictures,
                                                        const std::vector<std::uint64_t>& ids,
                                                        const std::vector<std::uint32_t>& steps,
                                                        const std::atomic<bool>* withdrawn = nullptr);
// [{picture, width?, height?, previews: [{step, size, url}]}]
std::string encode_found_previews(const std::vector<FoundPicturePreviews>& found);

// The page's steps: [step, ...], each one of kPreviewSteps.
Result<std::vector<std::uint32_t>> preview_steps_from_json(const nlohmann::json& value);

// The path of stored previews on the app's origin: "/previews/<digest>-<step>".
inline constexpr std::string_view kPreviewPathPrefix = "/previews/";

}  // namespace brindlework
