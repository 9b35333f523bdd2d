#pragma once
// The MP3 files behind the songs, all inside the data folder. Many songs
// share one file: the demo's songs use a handful of tone files, so a library
// of 100,000 songs costs no more disk than one of eight.
//
// Tone files are made once (tones/tone1-vV-Nms.mp3) and reused by every later
// run on the same data folder. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace LocalService {

struct SongFile {
  std::filesystem::path Path;
  std::uint64_t Size = 0;
};

class SongFilePool {
 public:
  // Creates the data folder when it is missing. Throws std::runtime_error.
  explicit SongFilePool(std::filesystem::path dataFolder);

  // The tone file of `variant` lasting `seconds`, made now if it is missing.
  std::uint32_t Tone(std::uint32_t variant, double seconds);
  // A file the library description names, relative to the data folder. Throws
  // std::runtime_error when it is missing or would lie outside the folder.
  std::uint32_t Named(std::string_view relativePath);

  SongFile File(std::uint32_t index) const;
  const std::filesystem::path& DataFolder() const noexcept { return folder_; }

 private:
  std::uint32_t Add(const std::string& key, std::filesystem::path path);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::vector<SongFile> files_;
  std::unordered_map<std::string, std::uint32_t> byKey_;
};

}  // namespace LocalService
