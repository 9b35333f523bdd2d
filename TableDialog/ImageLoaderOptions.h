#pragma once
// What makes one image loader differ from another: where its files live, how
// much it keeps in memory, which addresses it fetches and how, and what runs
// around each download.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Net/HttpRequest.h"

namespace TableDialog {

struct ImageLoaderOptions {
  // The cache folder (without making it), asked on the main thread at every
  // request that reaches the disk, so it may follow the app root. A download
  // makes it (0700, with missing parents) before it writes.
  std::function<std::filesystem::path()> Folder;
  // Images are kept at most this many pixels wide and high (see
  // ImageFileStore::ReadImage); 0 keeps them whole.
  int MaxPixelSide = 0;
  // Bounds of the memory cache: entries, and decoded bytes (width x height x 4).
  std::size_t EntryLimit = 50;
  std::size_t SizeLimit = std::size_t{16} << 20;
  // The local file an address names, for addresses that are read from disk
  // and never downloaded (nullopt: not such an address). Empty: none is.
  std::function<std::optional<std::filesystem::path>(std::string_view address)> LocalFile;
  // The address actually fetched for a requested one, or nullopt when the
  // address must not be fetched (logged, no image). Asked on the main
  // thread. Required.
  std::function<std::optional<std::string>(std::string_view address)> FetchAddress;
  // Which redirects a download follows, on the worker thread. Empty: the
  // HTTP client's default.
  Net::RedirectPolicy OnRedirect;
  // Whether an address that failed (its local file unreadable, not one to
  // fetch, its download failed) stays failed for the loader's life: later
  // requests answer nullptr at once, asking and logging nothing. Otherwise
  // the next request tries again.
  bool RememberFailures = false;
  // Runs each download, on the worker thread; it must call its argument once.
  // Empty: the download just runs.
  std::function<void(const std::function<void()>& download)> AroundDownload;
  // The longest wait for the next byte of a reply.
  std::chrono::milliseconds NoDataTimeout{30'000};
  // Starts this loader's log lines.
  std::string LogName = "Image loader";
};

}  // namespace TableDialog
