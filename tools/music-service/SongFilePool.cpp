/*
 * Keeps an append-only list of MP3 files with their sizes. A key map ensures each distinct tone or
 * named file is registered once, so every song that refers to it shares one index. Tone and Named
 * find or create the file, then register it through Add while holding the mutex. File copies an
 * entry out by index. Entries are only appended, so an index stays valid and points at the same
 * file for the pool's lifetime.
 */
#include "tools/music-service/SongFilePool.h"

#include <cmath>
#include <stdexcept>

#include "tools/music-service/ToneEncoder.h"

namespace LocalService {

namespace fs = std::filesystem;

SongFilePool::SongFilePool(fs::path dataFolder) {
  std::error_code error;
  fs::create_directories(dataFolder / "tones", error);
  if (error) throw std::runtime_error("cannot create the data folder " + dataFolder.string() + ": " + error.message());
  // Resolved once the folder exists, which gives Named a fixed component prefix to compare
  // resolved paths against.
  folder_ = fs::canonical(dataFolder);
}

std::uint32_t SongFilePool::Add(const std::string& key, fs::path path) {
  // The size is read once here. A file that later changes on disk keeps the size recorded now.
  const auto size = fs::file_size(path);
  files_.push_back({std::move(path), size});
  const auto index = static_cast<std::uint32_t>(files_.size() - 1);
  byKey_.emplace(key, index);
  return index;
}

std::uint32_t SongFilePool::Tone(std::uint32_t variant, double seconds) {
  // The name uses rounded milliseconds. For variant 3, both 2.0004 s and 2.0 s map to
  // tone1-v3-2000ms.mp3.
  const auto milliseconds = static_cast<long long>(std::llround(seconds * 1000));
  if (milliseconds <= 0) throw std::runtime_error("a song lasts more than 0 seconds");
  const std::string name = "tone1-v" + std::to_string(variant) + "-" + std::to_string(milliseconds) + "ms.mp3";
  std::lock_guard lock(mutex_);
  if (const auto found = byKey_.find(name); found != byKey_.end()) return found->second;
  const fs::path path = folder_ / "tones" / name;
  std::error_code error;
  // A missing or empty file is encoded again. Encoding runs while the lock is held, so concurrent
  // callers asking for the same name wait instead of writing it twice.
  if (!fs::exists(path, error) || fs::file_size(path, error) == 0) {
    EncodeToneMp3(path, variant, static_cast<double>(milliseconds) / 1000);
  }
  return Add(name, path);
}

std::uint32_t SongFilePool::Named(std::string_view relativePath) {
  const fs::path relative(relativePath);
  if (relative.empty() || relative.is_absolute()) {
    throw std::runtime_error("song file \"" + std::string(relativePath) + "\" must be relative to the data folder");
  }
  std::error_code error;
  // weakly_canonical folds away ".." and symlinks. The folder's components must then be a prefix
  // of the result, so "../x.mp3" resolving above the folder is refused.
  const fs::path resolved = fs::weakly_canonical(folder_ / relative, error);
  const auto [folderEnd, unused] = std::mismatch(folder_.begin(), folder_.end(), resolved.begin(), resolved.end());
  if (error || folderEnd != folder_.end()) {
    throw std::runtime_error("song file \"" + std::string(relativePath) + "\" lies outside the data folder");
  }
  if (!fs::is_regular_file(resolved, error)) {
    throw std::runtime_error("song file \"" + std::string(relativePath) + "\" does not exist");
  }
  // The key is the resolved path, so two spellings of the same file share one index.
  const std::string key = "file:" + resolved.string();
  std::lock_guard lock(mutex_);
  if (const auto found = byKey_.find(key); found != byKey_.end()) return found->second;
  return Add(key, resolved);
}

SongFile SongFilePool::File(std::uint32_t index) const {
  std::lock_guard lock(mutex_);
  return files_.at(index);
}

}  // namespace LocalService
