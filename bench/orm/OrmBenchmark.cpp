// bench/run orm: inserts 100,000 songs in one transaction and reads them back
// ordered by title, then reads the whole table as the list caches do (in
// blocks, in parts side by side where the machine has the cores), through
// the mapper and through a hand-written sqlite3 loop doing the same work on
// one thread (same schema, same records, same order), in the same run.
// Prints the best of several rounds and the ratios mapper / raw loop.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"

namespace {

using Melodeck::LibraryDatabase;
using Melodeck::Song;
using Clock = std::chrono::steady_clock;

// Both the row count and the modulus that spreads ids and titles; the row checks in main compare
// against it.
constexpr int kSongs = 100'000;
constexpr int kRounds = 3;

// Prefix and number, appended (a plain operator+ trips a false -Wrestrict of GCC 12 at -O3).
std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text.append(std::to_string(number));
  return text;
}

std::vector<std::shared_ptr<Song>> MakeSongs() {
  std::vector<std::shared_ptr<Song>> songs;
  songs.reserve(kSongs);
  for (int i = 0; i < kSongs; ++i) {
    auto song = std::make_shared<Song>();
    // The modulo binds before the addition, and 7919 shares no factor with 100,000, so ids run
    // through a permutation of 0..99,999 and never repeat. For example, i = 2 gives 15,838 and
    // "T1000015838".
    song->Id = Numbered("T", 1'000'000'000 + i * 7919 % kSongs);
    // The product is widened first because 99,999 × 31,337 is about 3.1e9, past the int range.
    // 31,337 is coprime to 100,000, so titles are distinct and ORDER BY Title returns a different
    // order from insertion. For example, i = 4 gives 125,348 % 100,000 = 25,348.
    song->Title = Numbered("Song title number ", static_cast<int>(std::int64_t{i} * 31337 % kSongs));
    song->ArtistId = i % 5000;
    song->AlbumId = i % 10000;
    song->GenreId = i % 300;
    song->Track = i % 20;
    song->DurationMs = 180'000 + i % 60'000;
    song->ExtraInt1 = i;
    song->ExtraInt3 = -i;
    // A one-letter view into the literal; i = 27 picks "B".
    song->SectionKey = std::string_view(&"ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 26], 1);
    song->AlbumName = Numbered("An album called ", i % 10000);
    song->ArtistName = Numbered("Artist ", i % 5000);
    song->AvailableOffline = i % 3 == 0;
    songs.push_back(std::move(song));
  }
  return songs;
}

// OK, DONE and ROW all count as success. Any other code ends the whole process at once, without
// finishing the rounds.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// With SQLITE_STATIC, sqlite keeps the pointer rather than a copy. The text must therefore stay
// alive until the step, which holds because the songs vector outlives every insert.
void BindText(sqlite3_stmt* s, int i, std::string_view text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Inserts every song in one transaction with a single prepared statement that is stepped and reset
// per row. The placeholders follow the column list in order, so a column added to the list needs
// its bind at the matching index. The reset keeps the old bindings, but each of the 16 parameters
// is rebound on every row.
void RawInsert(sqlite3* db, const std::vector<std::shared_ptr<Song>>& songs) {
  Check(sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO \"Song\"(\"Id\",\"Title\",\"ArtistId\",\"AlbumId\",\"GenreId\",\"Track\","
                           "\"DurationMs\",\"ExtraInt1\",\"ExtraInt2\",\"ExtraInt3\",\"SectionKey\",\"AlbumName\","
                           "\"ArtistName\",\"IsDownloaded\",\"IsCached\",\"AvailableOffline\") "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &s, nullptr),
        db);
  for (const auto& song : songs) {
    BindText(s, 1, song->Id);
    BindText(s, 2, song->Title);
    sqlite3_bind_int(s, 3, song->ArtistId);
    sqlite3_bind_int(s, 4, song->AlbumId);
    sqlite3_bind_int(s, 5, song->GenreId);
    sqlite3_bind_int(s, 6, song->Track);
    sqlite3_bind_int(s, 7, song->DurationMs);
    sqlite3_bind_int(s, 8, song->ExtraInt1);
    sqlite3_bind_int(s, 9, song->ExtraInt2);
    sqlite3_bind_int(s, 10, song->ExtraInt3);
    BindText(s, 11, song->SectionKey);
    BindText(s, 12, song->AlbumName);
    BindText(s, 13, song->ArtistName);
    sqlite3_bind_int(s, 14, song->IsDownloaded ? 1 : 0);
    sqlite3_bind_int(s, 15, song->IsCached ? 1 : 0);
    sqlite3_bind_int(s, 16, song->AvailableOffline ? 1 : 0);
    Check(sqlite3_step(s), db);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Reads the pointer before the byte count, the order sqlite needs for the count to match the text.
// A NULL column leaves `out` as it was.
void ReadText(sqlite3_stmt* s, int i, std::string& out) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  if (text) out.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

void ReadText(sqlite3_stmt* s, int i, Melodeck::InternedText& out) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  if (text) out = std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Maps columns by position, so the query must return the Song columns in the same order RawInsert
// binds them. A flag is true only when the stored value is exactly 1.
std::vector<std::shared_ptr<Song>> RawRead(sqlite3* db, const char* sql) {
  std::vector<std::shared_ptr<Song>> songs;
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto& song = *songs.emplace_back(std::make_shared<Song>());
    ReadText(s, 0, song.Id);
    ReadText(s, 1, song.Title);
    song.ArtistId = sqlite3_column_int(s, 2);
    song.AlbumId = sqlite3_column_int(s, 3);
    song.GenreId = sqlite3_column_int(s, 4);
    song.Track = sqlite3_column_int(s, 5);
    song.DurationMs = sqlite3_column_int(s, 6);
    song.ExtraInt1 = sqlite3_column_int(s, 7);
    song.ExtraInt2 = sqlite3_column_int(s, 8);
    song.ExtraInt3 = sqlite3_column_int(s, 9);
    ReadText(s, 10, song.SectionKey);
    ReadText(s, 11, song.AlbumName);
    ReadText(s, 12, song.ArtistName);
    song.IsDownloaded = sqlite3_column_int(s, 13) == 1;
    song.IsCached = sqlite3_column_int(s, 14) == 1;
    song.AvailableOffline = sqlite3_column_int(s, 15) == 1;
  }
  sqlite3_finalize(s);
  return songs;
}

double Milliseconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  // mkdtemp rewrites the XXXXXX in place, hence the writable buffer; it returns null on failure.
  std::string pattern = (std::filesystem::temp_directory_path() / "melodeck-bench-orm-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path folder = pattern;
  const auto songs = MakeSongs();

  // Start far above any real time so the first round's figures always win the std::min.
  double insertMapper = 1e300, insertRaw = 1e300, readMapper = 1e300, readRaw = 1e300;
  double tableMapper = 1e300, tableRaw = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    // Fresh files with the same schema and indexes for both sides.
    const std::string mapperPath = (folder / Numbered("mapper", round)).string();
    const std::string rawPath = (folder / Numbered("raw", round)).string();
    // Both files get their schema from LibraryDatabase, so the raw loop runs against the same
    // tables and indexes. They close at the end of each round's scope, before the folder is
    // removed.
    LibraryDatabase mapper(mapperPath);
    LibraryDatabase raw(rawPath);

    // Within a round the mapper always runs before the raw loop, on separate files.
    insertMapper = std::min(insertMapper, Milliseconds([&] { mapper.InsertAll(songs); }));
    insertRaw = std::min(insertRaw, Milliseconds([&] { RawInsert(raw.Handle(), songs); }));

    std::size_t mapperRows = 0, rawRows = 0;
    readMapper = std::min(readMapper, Milliseconds([&] {
                            mapperRows = mapper.Table<Song>().OrderBy(&Song::Title).ToList().size();
                          }));
    readRaw = std::min(readRaw, Milliseconds([&] {
                         rawRows = RawRead(raw.Handle(), "SELECT * FROM \"Song\" ORDER BY \"Title\"").size();
                       }));
    // A read that returned fewer rows would look fast, so the counts are checked before the times
    // are trusted.
    if (mapperRows != kSongs || rawRows != kSongs) {
      std::fprintf(stderr, "read %zu and %zu rows, expected %d\n", mapperRows, rawRows, kSongs);
      return 1;
    }
    // Block-wise mapper read against a single-threaded raw scan without ORDER BY, so rows come in
    // whatever order sqlite walks the table.
    tableMapper = std::min(tableMapper, Milliseconds([&] { mapperRows = mapper.Table<Song>().ToListInBlocks().size(); }));
    tableRaw = std::min(tableRaw, Milliseconds([&] { rawRows = RawRead(raw.Handle(), "SELECT * FROM \"Song\"").size(); }));
    if (mapperRows != kSongs || rawRows != kSongs) {
      std::fprintf(stderr, "read the table's %zu and %zu rows, expected %d\n", mapperRows, rawRows, kSongs);
      return 1;
    }
  }
  std::filesystem::remove_all(folder);

  std::printf("bench orm insert_mapper %.1f ms\n", insertMapper);
  std::printf("bench orm insert_raw %.1f ms\n", insertRaw);
  std::printf("bench orm read_mapper %.1f ms\n", readMapper);
  std::printf("bench orm read_raw %.1f ms\n", readRaw);
  std::printf("bench orm read_table_mapper %.1f ms\n", tableMapper);
  std::printf("bench orm read_table_raw %.1f ms\n", tableRaw);
  // Each ratio is mapper time over raw time, so a value above 1 means the mapper was slower. For
  // example, 120 ms against 100 ms prints 1.200.
  std::printf("ratio orm insert %.3f\n", insertMapper / insertRaw);
  std::printf("ratio orm read %.3f\n", readMapper / readRaw);
  std::printf("ratio orm read_table %.3f\n", tableMapper / tableRaw);
  return 0;
}
