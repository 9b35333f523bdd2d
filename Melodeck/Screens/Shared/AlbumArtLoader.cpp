/*
 * Configures a TableDialog image loader for album art and offers one lazily made process-wide
 * instance. The options fix the cache folder, the largest pixel side, the entry and size limits,
 * and the reading of file addresses. They also set which addresses are fetched and which redirects
 * are followed. Each download runs inside a network-activity scope, under a no-data timeout. Purge
 * and AbortSharedDownloads reach the shared loader only if it has already been made, so neither
 * call ever creates it.
 */
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"

#include <algorithm>
#include <cmath>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Service/NetworkActivityScope.h"
#include "Melodeck/Screens/Shared/ArtFetchAddress.h"
#include "Platform/Foundation/AppRoot.h"
#include "TableDialog/FileAddress.h"
#include "TableDialog/ImageFileStore.h"
#include "TableDialog/LazyInstance.h"

namespace Melodeck {
namespace {

constexpr std::string_view kFolderName = "album-art";

// Get makes the loader on first use with the default limits; IfMade gives null until then.
TableDialog::LazyInstance<AlbumArtLoader> sharedLoader;

TableDialog::ImageLoaderOptions Options(std::size_t entryLimit, std::size_t sizeLimit,
                                        std::chrono::milliseconds noDataTimeout) {
  TableDialog::ImageLoaderOptions options;
  options.Folder = &AlbumArtLoader::CacheFolder;
  // At screen scale 2, 320 points become 640 pixels; scales below 1 count as 1, so the side is
  // never under 320.
  options.MaxPixelSide = static_cast<int>(std::ceil(AlbumArtLoader::kLargestArtPoints * std::max(1.0f, Album::ScreenScale())));
  options.EntryLimit = entryLimit;
  options.SizeLimit = sizeLimit;
  options.LocalFile = &TableDialog::LocalPathOfFileAddress;
  // ServiceOrigin is read on each call, so the decision follows the service address current at
  // request time.
  options.FetchAddress = [](std::string_view address) { return ArtFetchAddress(address, ServiceOrigin()); };
  options.OnRedirect = &ArtRedirectAllowed;
  // A failed address stays failed, so redrawn rows do not ask again.
  options.RememberFailures = true;
  options.AroundDownload = [](const std::function<void()>& download) {
    // The scope lives exactly as long as the download call, so activity ends even when the
    // download throws.
    NetworkActivityScope activity;
    download();
  };
  options.NoDataTimeout = noDataTimeout;
  options.LogName = "Album art";
  return options;
}

}  // namespace

AlbumArtLoader::AlbumArtLoader(std::size_t entryLimit, std::size_t sizeLimit, std::chrono::milliseconds noDataTimeout)
    : loader_(Options(entryLimit, sizeLimit, noDataTimeout)) {}

AlbumArtLoader& AlbumArtLoader::Shared() { return sharedLoader.Get(); }

UIKit::UIImagePtr AlbumArtLoader::GetImage(const std::string& address,
                                           const std::shared_ptr<IAlbumArtListener>& listener) {
  return Shared().RequestImage(address, listener);
}

void AlbumArtLoader::Purge() {
  // Before the shared loader exists there is nothing cached, so nothing is done.
  if (AlbumArtLoader* loader = sharedLoader.IfMade()) loader->loader_.PurgeCache();
}

void AlbumArtLoader::AbortSharedDownloads() {
  if (AlbumArtLoader* loader = sharedLoader.IfMade()) loader->AbortDownloads();
}

std::filesystem::path AlbumArtLoader::CacheFolder() { return Foundation::AppRootLocation() / kFolderName; }

std::filesystem::path AlbumArtLoader::CacheFile(const std::string& address) {
  // A file address maps to its own path, never into the cache folder.
  if (auto local = TableDialog::LocalPathOfFileAddress(address)) return *local;
  return TableDialog::ImageFileStore::CacheFile(CacheFolder(), address);
}

UIKit::UIImagePtr AlbumArtLoader::RequestImage(const std::string& address,
                                               const std::shared_ptr<IAlbumArtListener>& listener) {
  return loader_.RequestImage(address, listener);
}

}  // namespace Melodeck
