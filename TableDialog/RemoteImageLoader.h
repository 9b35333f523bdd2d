#pragma once
// Images for table rows from web addresses, kept in memory and in cache
// files under the app root ("image-cache/", named by the hex MD5 of the
// address). "file:" addresses are read from their own path and never
// downloaded; http and https ones are fetched (plain http only to loopback,
// as the HTTP client allows); anything else gives no image and a log line.
// The contract of requests, listeners and threads is ImageLoaderCore's.
//
// The shared loader (DefaultRequestImage) is made on first use; it and every
// other instance hold 50 images and 16 MiB of decoded pixels unless made
// with other limits. Main thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "TableDialog/IImageUpdateListener.h"
#include "TableDialog/ImageLoader.h"

namespace TableDialog {

class RemoteImageLoader {
 public:
  static constexpr std::size_t kDefaultEntryLimit = 50;
  static constexpr std::size_t kDefaultSizeLimit = std::size_t{16} << 20;

  explicit RemoteImageLoader(std::size_t entryLimit = kDefaultEntryLimit, std::size_t sizeLimit = kDefaultSizeLimit);

  // RequestImage on the shared loader.
  static UIKit::UIImagePtr DefaultRequestImage(const std::string& address,
                                               const std::shared_ptr<IImageUpdateListener>& listener);
  // Empties the shared loader's memory cache, when it has been made.
  static void Purge();
  // Ends the shared loader's downloads for good, when it has been made (see
  // ImageLoaderCore::AbortDownloads). Any thread.
  static void AbortDefaultDownloads();
  // The cache file name of an address.
  static std::string Md5Hex(std::string_view address);
  // The folder of the cache files (under the app root as it is now).
  static std::filesystem::path PicDir();

  // The image now, or nullptr and `listener` told later (see ImageLoaderCore).
  UIKit::UIImagePtr RequestImage(const std::string& address, const std::shared_ptr<IImageUpdateListener>& listener);
  void PurgeCache();
  std::size_t RunningDownloads() const { return loader_.RunningDownloads(); }

 private:
  ImageLoader<IImageUpdateListener> loader_;
};

}  // namespace TableDialog
