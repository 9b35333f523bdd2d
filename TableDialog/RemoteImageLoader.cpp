/*
 * Wraps an ImageLoader configured for web images. Options gives it the cache folder, the count and
 * size limits, a file-address reader and an address filter. A lazily made shared instance serves
 * the static calls. Instance calls assert that they run on the main thread, and each forwards to
 * the core.
 */
#include "TableDialog/RemoteImageLoader.h"

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Net/Url.h"
#include "TableDialog/FileAddress.h"
#include "TableDialog/LazyInstance.h"
#include "TableDialog/Md5Hex.h"

namespace TableDialog {
namespace {

constexpr std::string_view kFolderName = "image-cache";

// The shared loader is made on its first Get. IfMade lets Purge and Abort leave it unmade.
LazyInstance<RemoteImageLoader> defaultLoader;

ImageLoaderOptions Options(std::size_t entryLimit, std::size_t sizeLimit) {
  ImageLoaderOptions options;
  // The folder is passed as the PicDir function, not as a path value.
  options.Folder = &RemoteImageLoader::PicDir;
  options.EntryLimit = entryLimit;
  options.SizeLimit = sizeLimit;
  options.LocalFile = &LocalPathOfFileAddress;
  // Only addresses that parse as http or https are fetched, and each unchanged. Any other address
  // yields no fetch address.
  options.FetchAddress = [](std::string_view address) -> std::optional<std::string> {
    const auto url = Net::Url::TryParse(address);
    if (!url || !url->IsHttpOrHttps()) return std::nullopt;
    return std::string(address);
  };
  options.LogName = "Remote image";
  return options;
}

}  // namespace

RemoteImageLoader::RemoteImageLoader(std::size_t entryLimit, std::size_t sizeLimit)
    : loader_(Options(entryLimit, sizeLimit)) {}

UIKit::UIImagePtr RemoteImageLoader::DefaultRequestImage(const std::string& address,
                                                         const std::shared_ptr<IImageUpdateListener>& listener) {
  return defaultLoader.Get().RequestImage(address, listener);
}

void RemoteImageLoader::Purge() {
  Foundation::AssertMainThread();
  // Purge asserts the main thread even when no loader exists yet.
  if (RemoteImageLoader* loader = defaultLoader.IfMade()) loader->PurgeCache();
}

void RemoteImageLoader::AbortDefaultDownloads() {
  // This call has no main-thread assertion, unlike the other loader calls.
  if (RemoteImageLoader* loader = defaultLoader.IfMade()) loader->loader_.AbortDownloads();
}

// The qualified name calls the free function; unqualified, it would resolve to this member.
std::string RemoteImageLoader::Md5Hex(std::string_view address) { return TableDialog::Md5Hex(address); }

// The path is recomputed from the app root on each call.
std::filesystem::path RemoteImageLoader::PicDir() { return Foundation::AppRootLocation() / kFolderName; }

UIKit::UIImagePtr RemoteImageLoader::RequestImage(const std::string& address,
                                                  const std::shared_ptr<IImageUpdateListener>& listener) {
  Foundation::AssertMainThread();
  return loader_.RequestImage(address, listener);
}

void RemoteImageLoader::PurgeCache() {
  Foundation::AssertMainThread();
  loader_.PurgeCache();
}

}  // namespace TableDialog
