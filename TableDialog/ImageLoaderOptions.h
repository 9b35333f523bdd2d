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

namespace TableDialog {

struct ImageLoaderOptions {
  // The cache folder, made (0700) when missing; asked on the main thread at
  // every request that reaches the disk, so it may follow the app root.
  std::function<std::filesystem::path()> Folder;
  // Bounds of the memory cache: entries, and decoded bytes (width x height x 4).
  std::size_t EntryLimit = 50;
  std::size_t SizeLimit = std::size_t{16} << 20;
  // The local file an address names, for addresses that are read from disk
  // and never downloaded (nullopt: not such an address). Empty: none is.
  std::function<std::optional<std::filesystem::path>(std::string_view address)> LocalFile;
  // The address actually fetched for a requested one, or nullopt when the
  // address must not be fetched (logged, no image). Required.
  std::function<std::optional<std::string>(std::string_view address)> FetchAddress;
  // Runs each download, on the worker thread; it must call its argument once.
  // Empty: the download just runs.
  std::function<void(const std::function<void()>& download)> AroundDownload;
  // The longest wait for the next byte of a reply.
  std::chrono::milliseconds NoDataTimeout{30'000};
  // Starts this loader's log lines.
  std::string LogName = "Image loader";
};

}  // namespace TableDialog
