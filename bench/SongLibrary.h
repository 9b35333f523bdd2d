#pragma once
// A library of songs for the list-screen benchmarks, published straight to
// AppState's song caches (AllSongs by title in byte order, SongSections by
// AppState::SectionKeyOf), as a rebuild would: titles of one to four words
// in mixed case, with accents, digits and quotes, each made unique by a
// serial number.

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Caches/Group.h"
#include "Melodeck/Records/Song.h"

namespace MelodeckBench {

inline void PublishSongLibrary(int songCount) {
  static const char* const words[] = {"love", "Night", "blue", "\xC3\xA9t\xC3\xA9", "Road", "fire", "Dream",
                                      "\xC3\x9C" "ber", "rain", "Gold", "heart", "Moon", "song", "Zero", "42",
                                      "\xE2\x80\x9CQuoted\xE2\x80\x9D", "City", "wild", "\xC3\x85sa", "time",
                                      "Summer", "Garden", "echoes", "Silver", "ocean", "Winter"};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(words)) - 1);
  std::uniform_int_distribution<int> count(1, 4);
  auto songs = std::make_shared<Melodeck::SongList>();
  songs->reserve(songCount);
  for (int serial = 0; serial < songCount; ++serial) {
    auto song = std::make_shared<Melodeck::Song>();
    for (int i = count(random); i > 0; --i) {
      if (!song->Title.empty()) song->Title += ' ';
      song->Title += words[word(random)];
    }
    song->Title += " " + std::to_string(serial);
    song->Id = "song-" + std::to_string(serial);
    song->ArtistName = "Artist " + std::to_string(serial % 997);
    song->SectionKey = Melodeck::AppState::SectionKeyOf(song->Title);
    song->IsDownloaded = serial % 3 == 0;
    songs->push_back(std::move(song));
  }
  std::sort(songs->begin(), songs->end(), [](const auto& a, const auto& b) { return a->Title < b->Title; });
  auto sections = std::make_shared<Melodeck::GroupList<Melodeck::Song>>(
      Melodeck::GroupInOrder(*songs, [](const Melodeck::Song& song) -> const auto& { return song.SectionKey; }));
  Melodeck::AppState::SetAllSongs(std::move(songs));
  Melodeck::AppState::SetSongSections(std::move(sections));
}

}  // namespace MelodeckBench
