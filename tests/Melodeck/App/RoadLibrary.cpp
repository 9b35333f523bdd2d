/*
 * Builds the end-to-end road library as a JSON description and the service options that serve it.
 * RoadLibrary makes kRoadSongs songs whose names cycle through fixed tables by index, adds two
 * playlists and returns the dump; RoadService passes that text to MusicServiceOptions::Described
 * and sets paging and song length.
 */
#include "tests/Melodeck/App/RoadLibrary.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace MelodeckTest {
namespace {

constexpr std::array<std::string_view, 8> kArtists = {
    "Zoë Brönte", "Ørjan Ståhl", "Мария Иванова", "東京スカ楽団", "Ελένη Κάρρα", "Straßenband", "Café Tacvba Trio",
    "Ana Núñez"};
constexpr std::array<std::string_view, 6> kGenres = {"Pop", "Música Latina", "Électro", "Jazz", "Рок", "民謡"};
constexpr std::array<std::string_view, 10> kWords = {"Night", "Señor", "Über", "Déjà", "Fjörd",
                                                     "Сон",   "夜",    "Ψυχή", "Naïve", "Rain"};

}  // namespace

std::string RoadLibrary() {
  nlohmann::json songs = nlohmann::json::array();
  for (std::size_t i = 0; i < kRoadSongs; ++i) {
    const std::string artist(kArtists[i % kArtists.size()]);
    // Each field picks a table entry by index, so names repeat while the index suffix keeps titles
    // distinct; for i = 11 the artist is kArtists[3], the title is "Señor Señor 11", the album is
    // "Album Señor 11" and the genre is kGenres[5].
    songs.push_back({{"id", "road-" + std::to_string(i)},
                     {"title", std::string(kWords[i % kWords.size()]) + " " +
                                   std::string(kWords[(i / kWords.size()) % kWords.size()]) + " " +
                                   std::to_string(i)},
                     {"artist", artist},
                     {"album_artist", artist},
                     {"album", "Album " + std::string(kWords[(i / 7) % kWords.size()]) + " " + std::to_string(i % 40)},
                     {"genre", std::string(kGenres[i % kGenres.size()])},
                     {"duration_ms", 3000},
                     {"track", static_cast<int>(i % 12) + 1},
                     {"seconds", 3.0},
                     {"art", i % 3 == 0 ? "absolute" : "none"}});
  }
  // The quiet playlist starts with road-5 as its only song; the road trip playlist holds four
  // songs.
  const nlohmann::json library = {
      {"library_state", 1},
      {"songs", songs},
      {"playlists",
       {{{"id", "pl-road"}, {"title", "Road trip ☀"}, {"songs", {"road-0", "road-1", "road-2", "road-10"}}},
        {{"id", "pl-quiet"}, {"title", "Ruhige Abende"}, {"songs", {"road-5"}}}}}};
  return library.dump();
}

MusicServiceOptions RoadService() {
  MusicServiceOptions options = MusicServiceOptions::Described(RoadLibrary());
  // With 1,000 songs, pages of 100 make ten pages.
  options.PageSize = 100;
  options.SongSeconds = 3;
  return options;
}

}  // namespace MelodeckTest
