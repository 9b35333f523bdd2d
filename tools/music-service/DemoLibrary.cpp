/*
 * Builds a reproducible library: MakeDemoLibrary walks albums until songCount songs exist, filling
 * each song from helpers that return fixed names at a few low indexes and otherwise join words
 * picked from the lists. ArtistName and SongId seed their own generator from the index, so their
 * result depends on the index alone. AlbumTitle, SongTitle, album sizes, artists, genres,
 * durations and playlists all draw from the one generator MakeDemoLibrary owns, so changing the
 * order or number of those draws changes everything made after it. Playlists are built last and
 * refer to songs by id.
 */
#include "tools/music-service/DemoLibrary.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {
namespace {

// One tone file per variant; song n plays variant n % 8.
constexpr std::uint32_t ToneVariants = 8;

// A small deterministic generator (splitmix64): the same seed, the same library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // bound must be above 0; the remainder gives 0 to bound - 1.
  std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }
  template <typename List>
  std::string_view Pick(const List& list) {
    // The view points into `list`, which for the constexpr arrays here outlives every caller.
    return list[Below(static_cast<std::uint32_t>(std::size(list)))];
  }

 private:
  std::uint64_t state_;
};

// Artist indexes 0 to 7 are these names, and albums 0 to 7 use them in order.
constexpr std::array<std::string_view, 8> ShowcaseArtists{
    "Sigrún Eldjárn",         "Les Fantômes du Métro", "Zoë & the Quiet Hours", "Мария Светлова",
    "DJ \"Night Owl\" Okafor", "Ōkami Ensemble",        "The Harbour Lights ",   "Żaneta Wróbel Trio",
};

constexpr std::array<std::string_view, 24> FirstNames{
    "Amara", "Björn", "Chiara", "Dmitri", "Élodie", "Farid",  "Greta", "Hiroshi", "Ines",  "Jonas",  "Kalani", "Léa",
    "Mateo", "Nadia", "Oskar",  "Priya",  "Quinn",  "Renée",  "Søren", "Tomás",   "Ulla",  "Văn",    "Wiebke", "Yusuf",
};
constexpr std::array<std::string_view, 24> LastNames{
    "Achterberg", "Brennan", "Castellanos", "Dvořák", "Eriksen",   "Fontaine", "García",  "Haraldsson",
    "Ivanova",    "Jiménez", "Kowalczyk",   "Lindqvist", "Moreau", "Nakamura", "O'Reilly", "Petrović",
    "Quintero",   "Rossi",   "Schäfer",     "Takahashi", "Urquhart", "Vasquez", "Weller",   "Zimmermann",
};
constexpr std::array<std::string_view, 20> Adjectives{
    "Silver", "Hollow", "Golden",  "Quiet", "Electric", "Velvet", "Distant", "Northern", "Paper",  "Burning",
    "Crystal", "Midnight", "Wild", "Blue",  "Broken",   "Secret", "Endless", "Little",   "Ancient", "Neon",
};
constexpr std::array<std::string_view, 24> Nouns{
    "Harbour", "Lanterns", "Rivers",  "Foxes",   "Gardens", "Machines", "Satellites", "Ghosts",
    "Orchard", "Mirrors",  "Islands", "Sparrows", "Engines", "Canyons", "Tides",      "Letters",
    "Forest",  "Radio",    "Horizon", "Embers",  "Meadow",  "Signals", "Comets",     "Lighthouse",
};
constexpr std::array<std::string_view, 16> Verbs{
    "Follow", "Remember", "Carry", "Chase", "Wait for", "Hold", "Find", "Leave",
    "Dream of", "Call", "Light", "Cross", "Sing to", "Keep", "Dance with", "Burn",
};
constexpr std::array<std::string_view, 12> Places{
    "Lisbon", "the Dark", "Reykjavík", "Kraków", "the Valley", "Montréal",
    "São Paulo", "the Rain", "Düsseldorf", "Kyōto", "the Harbour", "Zürich",
};
constexpr std::array<std::string_view, 14> Genres{
    "Alternative", "Blues", "Classical", "Electronic", "Folk",       "Hip-Hop",        "Jazz",
    "Pop",         "R&B",   "Rock",      "Soundtrack", "World",      "Música Popular", "Singer/Songwriter",
};
constexpr std::array<std::string_view, 12> PlaylistNames{
    "Road trip 🚗",  "Sunday morning", "Kaffee & Kuchen", "Lo-fi \"focus\" mix", "Workout", "Für später",
    "Rainy days ☔", "Dinner party",    "Late night drive", "Chill",               "Empty for now", "Été 2023",
};

constexpr std::string_view LongTitle =
    "Songs from the Lighthouse Keeper's Daughter, Volume II: The Long Winter Evenings, the Letters That Never "
    "Arrived, and Other Stories Told by the Fire (Deluxe 25th Anniversary Edition, Remastered)";
constexpr std::string_view LongSongTitle =
    "I Walked All Night Through the Empty Streets of the Old Town Looking for the Café Where We Used to Sit, "
    "and When I Found It the Lights Were Off and the Chairs Were Stacked (Extended Version)";

// Below 8 the fixed names; above, a generator seeded from the index alone, so an index always
// gives the same name while two indexes may give equal ones.
std::string ArtistName(std::uint32_t index) {
  if (index < ShowcaseArtists.size()) return std::string(ShowcaseArtists[index]);
  Random random(0xA17157 + index);
  // Draws 2 and 3 both land on default, so half the made names are a plain first and last name.
  switch (random.Below(4)) {
    case 0: return "The " + std::string(random.Pick(Adjectives)) + " " + std::string(random.Pick(Nouns));
    case 1:
      return std::string(random.Pick(FirstNames)) + " " + std::string(random.Pick(LastNames)) + " & the " +
             std::string(random.Pick(Nouns));
    default: return std::string(random.Pick(FirstNames)) + " " + std::string(random.Pick(LastNames));
  }
}

// Albums 0 to 5 get fixed titles without drawing from `random`.
std::string AlbumTitle(std::uint32_t index, Random& random) {
  switch (index) {
    case 0:
    case 1: return "Homecoming";  // one title, two artists' albums
    case 2: return std::string(LongTitle);
    case 3: return "Café \"Noir\" Sessions";
    case 4: return "Живая музыка";
    case 5: return "Música para Dormir";
    default: break;
  }
  switch (random.Below(4)) {
    case 0: return std::string(random.Pick(Adjectives)) + " " + std::string(random.Pick(Nouns));
    case 1: return "Songs for " + std::string(random.Pick(Places));
    case 2: return std::string(random.Pick(Nouns)) + " & " + std::string(random.Pick(Nouns));
    default: return "The " + std::string(random.Pick(Adjectives)) + " Years";
  }
}

// The fixed titles at song indexes 4, 7, 9, 11, 13 and 16 draw nothing, so each made title after
// them takes different draws than it would without them.
std::string SongTitle(std::uint32_t index, Random& random) {
  switch (index) {
    case 4: return std::string(LongSongTitle);
    case 7: return "She Said \"Maybe\"";
    case 9: return "It's Only Tuesday";
    case 11: return "Naïve Melody (Live at l'Olympia, 1978)";
    case 13: return "";  // the service has no title for it
    case 16: return "Sakura 桜";
    default: break;
  }
  switch (random.Below(5)) {
    case 0: return std::string(random.Pick(Verbs)) + " the " + std::string(random.Pick(Nouns));
    case 1: return std::string(random.Pick(Adjectives)) + " " + std::string(random.Pick(Nouns));
    case 2: return std::string(random.Pick(Nouns)) + " in " + std::string(random.Pick(Places));
    case 3: return "Don't " + std::string(random.Pick(Verbs)) + " Me Now";
    default: return std::string(random.Pick(Adjectives)) + " (" + std::string(random.Pick(Places)) + " Mix)";
  }
}

// 20 characters: 'T', six base-36 digits of the index (unique), 13 of a hash.
std::string SongId(std::uint32_t index) {
  static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string id = "T";
  std::uint32_t rest = index;
  std::string indexPart(6, '0');
  // Fills base-36 digits from the right: index 37 gives "000011". Six digits hold indexes below
  // 36^6; higher places are dropped.
  for (int i = 5; i >= 0; --i) {
    indexPart[static_cast<std::size_t>(i)] = Digits[rest % 36];
    rest /= 36;
  }
  id += indexPart;
  // Seeded from the index, so the 13 trailing characters depend on the index only.
  Random random(0x5EED0000 + index);
  for (int i = 0; i < 13; ++i) id.push_back(Digits[random.Below(36)]);
  return id;
}

// Albums 5, 16, 27 and so on get no art, and 3, 10, 17 and so on get scheme-relative art; an album
// meeting both tests, such as 38, gets none because that test comes first.
ArtStyle ArtStyleOf(std::uint32_t album) {
  if (album % 11 == 5) return ArtStyle::None;
  if (album % 7 == 3) return ArtStyle::SchemeRelative;
  return ArtStyle::Absolute;
}

}  // namespace

LibraryData MakeDemoLibrary(std::uint32_t songCount, SongFilePool& files, double songSeconds) {
  std::array<std::uint32_t, ToneVariants> tones{};
  // Asks the pool for each variant's tone once, before any song, and keeps the returned value per
  // variant for the songs to share.
  for (std::uint32_t variant = 0; variant < ToneVariants; ++variant) tones[variant] = files.Tone(variant, songSeconds);

  LibraryData library;
  library.Songs.reserve(songCount);
  Random random(20240611);
  // About ten songs per album and two or three albums per artist.
  const std::uint32_t artistCount = std::max<std::uint32_t>(ShowcaseArtists.size(), songCount / 25);
  std::uint32_t song = 0;
  for (std::uint32_t album = 0; song < songCount; ++album) {
    // 6 to 14 tracks, cut to what remains: with 3 songs left and a draw of 10, the last album
    // holds 3.
    const std::uint32_t albumSize = std::min(songCount - song, 6 + random.Below(9));
    const std::uint32_t albumArtist =
        album < ShowcaseArtists.size() ? album : ShowcaseArtists.size() + random.Below(artistCount);
    // The compilation spreads its tracks over artists: with 8 artists, song 20 is by artist (20 *
    // 7 + 3) % 8 = 7.
    const bool compilation = album == 3;
    const std::string title = AlbumTitle(album, random);
    const std::string genre(random.Pick(Genres));
    for (std::uint32_t track = 1; track <= albumSize; ++track, ++song) {
      SongInput input;
      input.Id = SongId(song);
      input.Title = SongTitle(song, random);
      input.Artist = compilation ? ArtistName((song * 7 + 3) % artistCount) : ArtistName(albumArtist);
      input.AlbumArtist = compilation ? "Various Artists" : ArtistName(albumArtist);
      input.Album = title;
      // Songs 28, 57, 86 and so on have no genre.
      input.Genre = song % 29 == 28 ? std::string() : genre;
      // 125,000 to 399,999 ms, about two to almost seven minutes.
      input.DurationMs = static_cast<std::int32_t>(125'000 + random.Below(275'000));
      input.Track = static_cast<std::int32_t>(track);
      input.PlayCount = static_cast<std::int32_t>(random.Below(200));
      // Ratings run 0 to 5 and play counts 0 to 199.
      input.Rating = static_cast<std::int32_t>(random.Below(6));
      input.Art = ArtStyleOf(album);
      input.File = tones[song % ToneVariants];
      library.PutSong(input, library.State);
    }
  }

  // songCount / 40 kept within 3 to 40: 100 songs give 3, 10,000 songs give 40.
  const std::uint32_t playlistCount = std::clamp<std::uint32_t>(songCount / 40, 3, 40);
  // An empty library gets no playlists; Below(songCount) below needs songCount above 0.
  for (std::uint32_t i = 0; i < playlistCount && songCount > 0; ++i) {
    std::string name(PlaylistNames[i % PlaylistNames.size()]);
    // Past the twelfth, names repeat with a number: i = 12 gives "Road trip 🚗 2", i = 25 gives
    // "Sunday morning 3".
    if (i >= PlaylistNames.size()) {
      name += ' ';
      name += std::to_string(i / PlaylistNames.size() + 1);
    }
    PlaylistRecord playlist{library.NewPlaylistId(), std::move(name), false, {}};
    // Every playlist named from "Empty for now" stays empty; the rest hold 5 to 30 entries, and a
    // song may appear more than once.
    const std::uint32_t length = PlaylistNames[i % PlaylistNames.size()] == "Empty for now" ? 0 : 5 + random.Below(26);
    for (std::uint32_t entry = 0; entry < length; ++entry) {
      playlist.Entries.push_back({library.NewEntryId(), library.Songs[random.Below(songCount)].Id});
    }
    library.AddPlaylist(std::move(playlist));
  }
  return library;
}

}  // namespace LocalService
