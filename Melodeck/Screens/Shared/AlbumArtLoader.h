#pragma once
// Album art by address for the screens: from a memory cache, from cache
// files under the app root ("album-art/", named by the hex MD5 of the
// address), or fetched in the background with the listeners told later on
// the main thread (the contract is TableDialog::ImageLoaderCore's). A
// "file:" address is read from its own path and never fetched. Which
// addresses are fetched, and which redirects followed, is ArtFetchAddress's
// rule; cache names and listeners keep the requested address. Each download
// counts as network activity while it runs.
//
// An address that fails (its file unreadable, not one to fetch, a failed
// download) is logged once and stays failed for the loader's life, so rows
// drawn again do not ask again; a refresh that brings another address for
// the album asks anew.
//
// Whatever size the service sends, an image is kept at most the size of the
// largest art drawn (kLargestArtPoints at the screen scale at the loader's
// making): a JPEG decoded already reduced, a PNG far too large refused as a
// failed load. So the memory cache's bounds hold what art costs.
//
// The shared loader (GetImage, Shared) is made on first use with 50 images
// and 16 MiB of decoded pixels and lives for the whole process. Main thread
// only.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "Melodeck/Screens/Shared/IAlbumArtListener.h"
#include "TableDialog/ImageLoader.h"

namespace Melodeck {

class AlbumArtLoader {
 public:
  static constexpr std::size_t kDefaultEntryLimit = 50;
  static constexpr std::size_t kDefaultSizeLimit = std::size_t{16} << 20;
  // The largest art drawn, in points: the player's (Song::GetArtUrl's size).
  static constexpr int kLargestArtPoints = 320;

  explicit AlbumArtLoader(std::size_t entryLimit = kDefaultEntryLimit, std::size_t sizeLimit = kDefaultSizeLimit,
                          std::chrono::milliseconds noDataTimeout = std::chrono::seconds(30));

  // The shared loader, made on first use.
  static AlbumArtLoader& Shared();
  // RequestImage on the shared loader.
  static UIKit::UIImagePtr GetImage(const std::string& address, const std::shared_ptr<IAlbumArtListener>& listener);
  // Empties the shared loader's memory cache and forgets its failures, when
  // it has been made.
  static void Purge();
  // AbortDownloads on the shared loader, when it has been made. Any thread.
  static void AbortSharedDownloads();
  // The folder of the cache files (under the app root as it is now).
  static std::filesystem::path CacheFolder();
  // The file `address`'s art is read from (its cache file, or the file a
  // file address names), whether or not it is on disk yet.
  static std::filesystem::path CacheFile(const std::string& address);

  // The art now, or nullptr and `listener` told later.
  UIKit::UIImagePtr RequestImage(const std::string& address, const std::shared_ptr<IAlbumArtListener>& listener);
  std::size_t RunningDownloads() const { return loader_.RunningDownloads(); }
  // Ends this loader's downloads for good, running and later ones, with no
  // image stored or told (TableDialog::ImageLoaderCore::AbortDownloads).
  // Any thread.
  void AbortDownloads() { loader_.AbortDownloads(); }

 private:
  TableDialog::ImageLoader<IAlbumArtListener> loader_;
};

}  // namespace Melodeck
