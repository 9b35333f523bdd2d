// bench caches: AppState::RebuildCaches over a library of 100,000 songs,
// 5,000 artists, 10,000 albums, 300 genres and 50 playlists, against a
// hand-written sqlite3 loop that runs the same SELECTs, filters, sorts and
// groupings into plain structs, in the same run. Figures are the best of
// several rounds of process CPU time (every thread, so work a rebuild hands
// to another thread still counts), the ratio compares; the best wall time of
// the rounds is printed beside it. Both sides must produce the same lists:
// the same groups, with the same members in the same order.

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Caches/TextCollator.h"
#include "bench/Timing.h"

namespace {

namespace AppState = Melodeck::AppState;

constexpr int kSongs = 100'000;
constexpr int kArtists = 5'000;
constexpr int kAlbums = 10'000;
constexpr int kGenres = 300;
constexpr int kPlaylists = 50;
constexpr int kRounds = 5;

// The least process CPU time and the least wall time of several rounds.
struct Best {
  double Cpu = 1e30;
  double Wall = 1e30;
};

template <typename F, typename Before>
Best BestOfRounds(F run, Before before) {
  Best best;
  for (int round = 0; round < kRounds; ++round) {
    before();
    const auto wallStart = MelodeckBench::Clock::now();
    const double start = MelodeckBench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    run();
    best.Cpu = std::min(best.Cpu, MelodeckBench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
    best.Wall = std::min(best.Wall, MelodeckBench::Milliseconds(MelodeckBench::Clock::now() - wallStart) / 1e3);
  }
  return best;
}

// Names like a real library's: mixed case, accents, digits, a few empty.
class NameMaker {
 public:
  std::string Next() {
    static const char* const words[] = {"love", "Night", "blue", "\xC3\xA9t\xC3\xA9", "Road", "fire", "Dream",
                                        "\xC3\x9C" "ber", "rain", "Gold", "heart", "Moon", "song", "Zero", "42",
                                        "\xE2\x80\x9CQuoted\xE2\x80\x9D", "City", "wild", "\xC3\x85sa", "time"};
    std::uniform_int_distribution<int> word(0, std::size(words) - 1);
    std::uniform_int_distribution<int> count(1, 4);
    std::string name;
    for (int i = count(random_); i > 0; --i) {
      if (!name.empty()) name += ' ';
      name += words[word(random_)];
    }
    return name + " " + std::to_string(serial_++);
  }

 private:
  std::mt19937 random_{7};
  int serial_ = 0;
};

void FillLibrary() {
  NameMaker names;
  auto database = Melodeck::LibraryDatabase::Instance();
  database->RunInTransaction([&] {
    for (int i = 0; i < kArtists; ++i) {
      Melodeck::Artist artist;
      artist.Name = i % 97 == 0 ? "" : names.Next();
      artist.NameKey = artist.Name;
      artist.SectionKey = AppState::SectionKeyOf(artist.Name);
      database->Insert(artist);
    }
    for (int i = 0; i < kAlbums; ++i) {
      Melodeck::Album album;
      album.Title = i % 89 == 0 ? "" : names.Next();
      album.ArtistId = 1 + i % kArtists;
      album.ArtUrl = "https://art.example/a/" + std::to_string(i) + "=s";
      album.SectionKey = AppState::SectionKeyOf(album.Title);
      database->Insert(album);
    }
    for (int i = 0; i < kGenres; ++i) {
      Melodeck::Genre genre;
      genre.Name = names.Next();
      genre.SectionKey = AppState::SectionKeyOf(genre.Name);
      database->Insert(genre);
    }
    for (int i = 0; i < kSongs; ++i) {
      Melodeck::Song song;
      // (Built with append: g++ 12 warns falsely on "x" + std::string at -O3.)
      song.Id = std::to_string(1'000'000 + i);
      song.Id.insert(0, 1, 'T').append("abcdefghij");
      song.Title = names.Next();
      song.ArtistId = 1 + i % kArtists;
      song.AlbumId = 1 + i % kAlbums;
      song.GenreId = 1 + i % kGenres;
      song.Track = 1 + i % 14;
      song.DurationMs = 180'000 + i % 120'000;
      song.SectionKey = AppState::SectionKeyOf(song.Title);
      song.AlbumName = "Album " + std::to_string(i % kAlbums);
      song.ArtistName = "Artist " + std::to_string(i % kArtists);
      database->Insert(song);
    }
    for (int i = 0; i < kPlaylists; ++i) {
      Melodeck::Playlist playlist;
      playlist.RemoteId = "PL" + std::to_string(i);
      playlist.Name = names.Next();
      database->Insert(playlist);
    }
  });
}

// --- The baseline: plain sqlite3 into plain structs ------------------------

struct Row {
  std::vector<std::string> texts;
  std::vector<long long> numbers;
};

struct Groups {
  std::vector<std::string> keys;
  std::vector<std::vector<std::size_t>> members;
};

class RawLibrary {
 public:
  explicit RawLibrary(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the benchmark database");
    }
  }
  ~RawLibrary() { sqlite3_close(db_); }

  // Every row of `sql`, text columns and integer columns kept apart.
  std::vector<Row> Select(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    std::vector<Row> rows;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
          row.numbers.push_back(sqlite3_column_int64(statement, c));
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.texts.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

Groups GroupRows(const std::vector<Row>& rows, const std::vector<std::size_t>& order, std::size_t keyText) {
  Groups groups;
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t at : order) {
    const std::string& key = rows[at].texts[keyText];
    auto [where, isNew] = index.try_emplace(key, groups.keys.size());
    if (isNew) {
      groups.keys.push_back(key);
      groups.members.emplace_back();
    }
    groups.members[where->second].push_back(at);
  }
  return groups;
}

// Filter (optionally), stable sort by collation of `sortText`, group by `keyText`.
Groups SortAndGroup(const std::vector<Row>& rows, std::size_t sortText, std::size_t keyText, bool dropEmpty) {
  std::vector<std::size_t> order;
  std::vector<std::string> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (dropEmpty && rows[i].texts[sortText].empty()) continue;
    keys[i] = Melodeck::TextCollator::SortKey(rows[i].texts[sortText]);
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return GroupRows(rows, order, keyText);
}

// Text column indexes within each table's texts: Playlist(RemoteId, Name),
// Artist(Name, NameKey, SectionKey), Album(ArtUrl, ArtistName, Title,
// SectionKey), Genre(Name, SectionKey), Song(Id, Title, SectionKey,
// AlbumName, ArtistName).
constexpr std::size_t kPlaylistName = 1, kArtistName = 0, kAlbumTitle = 2, kGenreName = 0, kSongId = 0;

// The baseline's lists: the rows read and the groups over them.
struct RawCaches {
  std::vector<Row> playlists, artistRows, albumRows, songs, genreRows;
  Groups artists, albums, songSections, genres;
};

RawCaches Baseline(const RawLibrary& raw) {
  RawCaches caches;
  caches.playlists = raw.Select("SELECT * FROM \"Playlist\" ORDER BY \"Name\"");
  caches.artistRows = raw.Select("SELECT * FROM \"Artist\"");
  caches.artists = SortAndGroup(caches.artistRows, kArtistName, 2, true);
  caches.albumRows = raw.Select("SELECT * FROM \"Album\"");
  caches.albums = SortAndGroup(caches.albumRows, kAlbumTitle, 3, true);
  caches.songs = raw.Select("SELECT * FROM \"Song\" ORDER BY \"Title\"");
  std::vector<std::size_t> order(caches.songs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  caches.songSections = GroupRows(caches.songs, order, 2);
  caches.genreRows = raw.Select("SELECT * FROM \"Genre\"");
  caches.genres = SortAndGroup(caches.genreRows, kGenreName, 1, false);
  return caches;
}

// --- Both sides' lists in one form: "key: member member ..." a group --------

using Listing = std::vector<std::string>;

Listing ListingOf(const Groups& groups, const std::vector<Row>& rows, std::size_t nameText) {
  Listing listing;
  for (std::size_t g = 0; g < groups.keys.size(); ++g) {
    std::string line = groups.keys[g] + ":";
    for (std::size_t at : groups.members[g]) line += " " + rows[at].texts[nameText];
    listing.push_back(std::move(line));
  }
  return listing;
}

template <typename Record, typename NameOf>
Listing ListingOf(const Melodeck::GroupList<Record>& groups, NameOf nameOf) {
  Listing listing;
  for (const auto& group : groups) {
    std::string line = group.Key + ":";
    for (const auto& member : group.Members) line += " " + nameOf(*member);
    listing.push_back(std::move(line));
  }
  return listing;
}

void CheckSameLists(const RawCaches& raw) {
  Listing playlists, rawPlaylists;
  for (const auto& playlist : AppState::Playlists()) playlists.push_back(playlist->Name);
  for (const Row& row : raw.playlists) rawPlaylists.push_back(row.texts[kPlaylistName]);
  const auto same = [](const Listing& ours, const Listing& theirs, const char* list) {
    if (ours != theirs) throw std::runtime_error(std::string("the two sides made different ") + list);
  };
  same(playlists, rawPlaylists, "playlists");
  same(ListingOf(*AppState::ArtistSections(), [](const Melodeck::Artist& a) { return a.Name; }),
       ListingOf(raw.artists, raw.artistRows, kArtistName), "artist sections");
  same(ListingOf(*AppState::AlbumSections(), [](const Melodeck::Album& a) { return a.Title; }),
       ListingOf(raw.albums, raw.albumRows, kAlbumTitle), "album sections");
  same(ListingOf(*AppState::SongSections(), [](const Melodeck::Song& s) { return s.Id; }),
       ListingOf(raw.songSections, raw.songs, kSongId), "song sections");
  same(ListingOf(*AppState::GenreSections(), [](const Melodeck::Genre& g) { return g.Name; }),
       ListingOf(raw.genres, raw.genreRows, kGenreName), "genre sections");
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "melodeck-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path root = pattern;
  int status = 0;
  try {
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root.string();
    AppState::Initialise(configuration);
    FillLibrary();

    // Before each round, a write the caches are not told of: every round then
    // reads the whole library (with nothing written since the last rebuild,
    // a rebuild merges nothing and costs next to nothing).
    const auto unreportedWrite = [] {
      Melodeck::LibraryDatabase::Instance()->Execute("UPDATE \"Genre\" SET \"Name\" = \"Name\" WHERE \"Id\" = 1");
    };
    const Best ours = BestOfRounds([] { AppState::RebuildCaches(true); }, unreportedWrite);
    if (AppState::AllSongs()->size() != static_cast<std::size_t>(kSongs)) throw std::runtime_error("songs missing");
    const RawLibrary raw(AppState::DatabasePath());
    RawCaches lists;
    // Each round frees the last round's lists, as a rebuild frees the
    // snapshots it replaces.
    const Best baseline = BestOfRounds([&] { lists = Baseline(raw); }, [] {});
    CheckSameLists(lists);

    std::printf("bench caches rebuild_cpu %.1f ms\n", ours.Cpu * 1e3);
    std::printf("bench caches rebuild_wall %.1f ms\n", ours.Wall * 1e3);
    std::printf("bench caches baseline_cpu %.1f ms\n", baseline.Cpu * 1e3);
    std::printf("bench caches baseline_wall %.1f ms\n", baseline.Wall * 1e3);
    std::printf("ratio caches rebuild %.2f\n", ours.Cpu / baseline.Cpu);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench caches failed: %s\n", error.what());
    status = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return status;
}
