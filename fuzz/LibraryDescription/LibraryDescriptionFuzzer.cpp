// The music service's library description (--library FILE; one of its song
// objects is also what the control endpoint takes): any text is a library or
// a LibraryFileError, never anything else. A library read keeps the
// description's numbers as they are, names only songs it holds in its
// playlists and serves only files inside its data folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "fuzz/ScratchFolder.h"
#include "tools/music-service/LibraryFile.h"
#include "tools/music-service/SongFilePool.h"

namespace {

using LocalService::LibraryData;
using nlohmann::json;

constexpr double kToneSeconds = 0.05;
// Tone files are encoded, not read: a song asking for a longer one (up to an
// hour) would spend the fuzzer's time in the encoder.
constexpr double kLongestToneSeconds = 0.2;

LocalService::SongFilePool& Files() {
  static LocalService::SongFilePool files(MelodeckFuzz::ScratchFolder());
  return files;
}

bool AsksForALongTone(const json& root) {
  if (!root.is_object()) return false;
  const auto songs = root.find("songs");
  if (songs == root.end() || !songs->is_array()) return false;
  for (const json& song : *songs) {
    if (!song.is_object()) continue;
    const auto seconds = song.find("seconds");
    if (seconds != song.end() && seconds->is_number() && seconds->get<double>() > kLongestToneSeconds) return true;
  }
  return false;
}

// What a read library must keep of the description it came from.
void CheckAgainst(const json& root, const LibraryData& library) {
  if (library.State < 1) __builtin_trap();
  const std::filesystem::path& folder = Files().DataFolder();
  for (const auto& record : library.Songs) {
    const std::filesystem::path path = Files().File(record.File).Path;
    const auto [folderEnd, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (folderEnd != folder.end()) __builtin_trap();
  }
  for (const json& song : root.at("songs")) {
    const auto* record = library.FindSong(song.at("id").get<std::string>());
    if (record == nullptr) __builtin_trap();
    const std::pair<const char*, std::int32_t> numbers[] = {{"duration_ms", record->DurationMs},
                                                            {"track", record->Track},
                                                            {"play_count", record->PlayCount},
                                                            {"rating", record->Rating}};
    for (const auto& [name, value] : numbers) {
      if (song.contains(name) && song.at(name) != json(value)) __builtin_trap();
    }
  }
  for (const auto& playlist : library.Playlists) {
    for (const auto& entry : playlist.Entries) {
      if (library.FindSong(entry.SongId) == nullptr) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const json root = json::parse(text, nullptr, false);
  if (AsksForALongTone(root)) return 0;
  try {
    const LibraryData library = LocalService::ParseLibraryDescription(text, Files(), kToneSeconds);
    if (root.contains("songs")) CheckAgainst(root, library);
  } catch (const LocalService::LibraryFileError&) {
  }
  return 0;
}
