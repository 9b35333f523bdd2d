// The library database read back through the mapper, as a file damaged or
// written by something else may hold it: rows of any values (NULL, numbers,
// texts of any bytes, blobs) in the six tables' columns, then the start-up's
// rebuild of every list and the lists a screen opens (an album's, an
// artist's, a genre's, a playlist's songs). No crash, no exception, every
// stored song listed once in the songs list and its sections.
//
// Input: rows one after another; a row is a table byte, then per column a
// kind byte (NULL, a small number, a 64-bit number, a real, a text or a
// blob) and the value's bytes (a length byte first for texts and blobs).

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Caches/Group.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Mapper/SQLiteException.h"
#include "Melodeck/Database/SongArtUrl.h"
#include "Melodeck/Core/SongLists.h"
#include "fuzz/ScratchAppState.h"

namespace {

namespace AppState = Melodeck::AppState;
using Melodeck::LibraryDatabase;

constexpr const char* kTables[] = {"Song", "Artist", "Album", "Genre", "Playlist", "PlaylistEntry"};

void Require(bool condition) {
  if (!condition) std::abort();
}

// The fuzzer's bytes, read front to back; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const noexcept { return at_ >= size_; }
  std::uint8_t Byte() noexcept { return at_ < size_ ? data_[at_++] : 0; }
  std::string Take(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - std::min(at_, size_));
    std::string bytes(reinterpret_cast<const char*>(data_) + std::min(at_, size_), taken);
    at_ += taken;
    return bytes;
  }
  template <typename T>
  T Number() {
    T value{};
    const std::string bytes = Take(sizeof value);
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

int ColumnCount(sqlite3* handle, const char* table) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = std::string("SELECT * FROM \"") + table + "\"";
  Require(sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK);
  const int count = sqlite3_column_count(statement);
  sqlite3_finalize(statement);
  return count;
}

// Stores one row as the bytes give it; a row the table refuses (a key
// taken twice, a text as a row id) is left out, as the file could not hold
// it either.
void StoreRow(sqlite3* handle, Bytes& bytes) {
  const char* table = kTables[bytes.Byte() % std::size(kTables)];
  const int columns = ColumnCount(handle, table);
  std::string sql = std::string("INSERT OR IGNORE INTO \"") + table + "\" VALUES (";
  for (int i = 0; i < columns; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  sqlite3_stmt* statement = nullptr;
  Require(sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK);
  for (int i = 1; i <= columns; ++i) {
    switch (bytes.Byte() % 6) {
      case 0: sqlite3_bind_null(statement, i); break;
      case 1: sqlite3_bind_int(statement, i, static_cast<std::int8_t>(bytes.Byte())); break;
      case 2: sqlite3_bind_int64(statement, i, bytes.Number<std::int64_t>()); break;
      case 3: sqlite3_bind_double(statement, i, bytes.Number<double>()); break;
      case 4: {
        const std::string text = bytes.Take(bytes.Byte());
        sqlite3_bind_text(statement, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const std::string blob = bytes.Take(bytes.Byte());
        sqlite3_bind_blob(statement, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  const int stepped = sqlite3_step(statement);
  Require(stepped == SQLITE_DONE || stepped == SQLITE_CONSTRAINT || stepped == SQLITE_MISMATCH);
  sqlite3_finalize(statement);
}

std::int64_t StoredSongs() {
  return LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>("SELECT count(*) FROM \"Song\"");
}

void ReadBack() {
  AppState::RebuildCaches(true);
  const auto songs = AppState::AllSongs();
  Require(static_cast<std::int64_t>(songs.size()) == StoredSongs());
  std::size_t inSections = 0;
  for (const auto& section : AppState::SongSections()) inSections += section.Members.size();
  Require(inSections == songs.size());
  for (const auto& song : songs) {
    Require(song != nullptr);
    (void)song->FileName();
    (void)Melodeck::SongArtUrl(*song);
  }
  for (const auto& section : AppState::ArtistSections()) {
    for (const auto& artist : section.Members) (void)Melodeck::SongLists::OfAlbum(artist->Id, Melodeck::SongLists::kAllAlbums);
  }
  for (const auto& section : AppState::AlbumSections()) {
    for (const auto& album : section.Members) {
      (void)Melodeck::SongLists::OfAlbum(album->ArtistId, album->Id);
      (void)album->GetArtUrl(320);
    }
  }
  for (const auto& section : AppState::GenreSections()) {
    for (const auto& genre : section.Members) (void)Melodeck::SongLists::OfGenre(genre->Id);
  }
  for (const auto& playlist : AppState::Playlists()) (void)Melodeck::SongLists::OfPlaylist(*playlist);
}

void EmptyLibrary() {
  auto database = LibraryDatabase::Instance();
  for (const char* table : kTables) database->Execute(std::string("DELETE FROM \"") + table + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = (MelodeckFuzz::InitialiseAppState(), true);
  (void)initialised;
  Bytes bytes(data, size);
  {
    auto database = LibraryDatabase::Instance();
    for (int rows = 0; !bytes.Empty() && rows < 64; ++rows) StoreRow(database->Handle(), bytes);
  }
  ReadBack();
  EmptyLibrary();
  return 0;
}
