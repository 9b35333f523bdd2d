#pragma once
// The disk side of an image loader: the cache file of an address, reading an
// image file back, and downloading an address into its cache file.
//
// A download is written to the cache file's name plus ".tmp" and renamed
// into place only once the whole body is in, no longer than kMaxBytes and
// decodable, so a reader never finds half a file under the cache name; on
// any failure the partial file is removed. Files are read only when they are
// regular files no longer than kMaxBytes.
//
// Thread-safe: the members keep no state between calls.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/UIKit/UIImage.h"

namespace TableDialog {

class ImageFileStore {
 public:
  // The largest image file read or downloaded.
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;
  // Appended to the cache file's name while a download is written.
  static constexpr std::string_view kPartialSuffix = ".tmp";

  // `folder` (with a trailing separator or not) followed by the hex MD5 of
  // `address`.
  static std::filesystem::path CacheFile(const std::filesystem::path& folder, std::string_view address);

  // The decoded image of `file` (at scale 1), or nullptr when it is missing,
  // not a regular file, longer than kMaxBytes or not an image. With
  // `maxSide` above 0 only a copy that fits within maxSide x maxSide pixels
  // is kept (CoreGraphics::CGImageSource::CreateFittedImage, which refuses
  // some pictures far too large for that).
  static UIKit::UIImagePtr ReadImage(const std::filesystem::path& file, int maxSide = 0);

  // Fetches `url` into `target` as described above and returns the decoded
  // image. Throws (Net::HttpException, std::runtime_error,
  // std::system_error) on any failure, with a message that never carries the
  // address's query. A fired `abort` (may be null) ends the transfer in any
  // phase with Net::HttpErrorKind::Aborted, leaving no file. `onRedirect`
  // (empty: the client's default) decides which redirects are followed; the
  // image is decoded as ReadImage does with `maxSide`.
  static UIKit::UIImagePtr Download(const Net::HttpClient& client, const std::string& url,
                                    const std::filesystem::path& target, std::chrono::milliseconds noDataTimeout,
                                    std::shared_ptr<Net::AbortSignal> abort = nullptr,
                                    Net::RedirectPolicy onRedirect = {}, int maxSide = 0);
};

}  // namespace TableDialog
