#include "TableDialog/RemoteImageLoader.h"

#include <mutex>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Net/Url.h"
#include "TableDialog/FileAddress.h"
#include "TableDialog/Md5Hex.h"

namespace TableDialog {
namespace {

constexpr std::string_view kFolderName = "image-cache";

std::mutex defaultMutex;
std::unique_ptr<RemoteImageLoader> defaultLoader;  // guarded by defaultMutex; never destroyed once made

RemoteImageLoader* DefaultLoader(bool make) {
  std::lock_guard lock(defaultMutex);
  if (!defaultLoader && make) defaultLoader = std::make_unique<RemoteImageLoader>();
  return defaultLoader.get();
}

ImageLoaderOptions Options(std::size_t entryLimit, std::size_t sizeLimit) {
  ImageLoaderOptions options;
  options.Folder = &RemoteImageLoader::PicDir;
  options.EntryLimit = entryLimit;
  options.SizeLimit = sizeLimit;
  options.LocalFile = &LocalPathOfFileAddress;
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
  return DefaultLoader(true)->RequestImage(address, listener);
}

void RemoteImageLoader::Purge() {
  if (RemoteImageLoader* loader = DefaultLoader(false)) loader->PurgeCache();
}

std::string RemoteImageLoader::Md5Hex(std::string_view address) { return TableDialog::Md5Hex(address); }

std::filesystem::path RemoteImageLoader::PicDir() { return Foundation::AppRootPath() / kFolderName; }

UIKit::UIImagePtr RemoteImageLoader::RequestImage(const std::string& address,
                                                  const std::shared_ptr<IImageUpdateListener>& listener) {
  return loader_.RequestImage(address, listener);
}

void RemoteImageLoader::PurgeCache() { loader_.PurgeCache(); }

}  // namespace TableDialog
