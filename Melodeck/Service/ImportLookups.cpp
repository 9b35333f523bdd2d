/*
 * Finds or makes the artist, genre and album rows an import links songs to, keeping their ids in
 * maps that outlive a batch. BeginBatch keeps the maps only when the write count still equals the
 * one Committed recorded. Otherwise it clears them and notes which tables are empty. Each lookup
 * tries its map, then the table unless known whole, then inserts and records the row in the
 * batch's writes.
 */
#include "Melodeck/Service/ImportLookups.h"

#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Database/AlbumLookup.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Mapper/SQLiteException.h"
#include "Melodeck/Service/ImportBatch.h"

namespace Melodeck {

namespace {

template <typename Record>
bool IsEmpty(LibraryDatabase& database) {
  // EXISTS gives 1 when the table has any row, so 0 means empty.
  return database.ExecuteScalar<std::int32_t>("SELECT EXISTS (SELECT 1 FROM \"" + std::string(Record::SQLiteTableName) +
                                              "\")") == 0;
}

}  // namespace

void ImportLookups::BeginBatch(const ImportBatch& batch) {
  // An empty optional never equals a count, so the first batch, and any after Clear or a foreign
  // commit, reloads.
  if (validThrough_ == batch.WriteCountAtBegin()) return;
  Clear();
  LibraryDatabase& database = batch.Database();
  knownWhole_ = {IsEmpty<Artist>(database), IsEmpty<Album>(database), IsEmpty<Genre>(database)};
}

void ImportLookups::Committed(const ImportBatch& batch) noexcept {
  validThrough_.reset();
  // Only a batch that committed its own transaction validates the maps. The write count after that
  // commit is the mark the next BeginBatch compares against.
  if (batch.CommittedOwnTransaction()) validThrough_ = batch.Database().WriteCount();
}

void ImportLookups::Clear() noexcept {
  validThrough_.reset();
  knownWhole_ = {};
  artists_.clear();
  genres_.clear();
  albums_.clear();
}

std::int32_t ImportLookups::ArtistId(ImportBatch& batch, const std::string& key, const std::string& name) {
  if (const auto known = artists_.find(key); known != artists_.end()) return known->second;
  LibraryDatabase& database = batch.Database();
  using SQLite::Col;
  std::shared_ptr<Artist> artist;
  // In a table known whole, every existing key is already in artists_, so a miss means a new
  // artist.
  if (!knownWhole_.Artists) artist = database.Table<Artist>().Where(Col(&Artist::NameKey) == key).FirstOrDefault();
  if (!artist) {
    artist = std::make_shared<Artist>();
    artist->Name = name;
    artist->NameKey = key;
    artist->SectionKey = AppState::SectionKeyOf(key);
    database.Insert(artist);
    batch.Writes().Artists.Add(artist, true);
  }
  artists_.emplace(key, artist->Id);
  return artist->Id;
}

std::int32_t ImportLookups::GenreId(ImportBatch& batch, const std::string& name) {
  // An empty name gives 0 without touching the map or the table.
  if (name.empty()) return 0;
  if (const auto known = genres_.find(name); known != genres_.end()) return known->second;
  LibraryDatabase& database = batch.Database();
  using SQLite::Col;
  std::shared_ptr<Genre> genre;
  if (!knownWhole_.Genres) genre = database.Table<Genre>().Where(Col(&Genre::Name) == name).FirstOrDefault();
  if (!genre) {
    genre = std::make_shared<Genre>();
    genre->Name = name;
    genre->SectionKey = AppState::SectionKeyOf(name);
    database.Insert(genre);
    batch.Writes().Genres.Add(genre, true);
  }
  genres_.emplace(name, genre->Id);
  return genre->Id;
}

std::int32_t ImportLookups::AlbumId(ImportBatch& batch, const std::string& title, std::int32_t artistId,
                                    const std::string& artistName, const std::string& artUrl) {
  LibraryDatabase& database = batch.Database();
  AlbumKey key{title, artistId};
  auto known = albums_.find(key);
  if (known == albums_.end()) {
    std::shared_ptr<Album> album;
    if (!knownWhole_.Albums) album = FindAlbum(database, title, artistId);
    if (!album) {
      album = std::make_shared<Album>();
      album->Title = title;
      album->ArtUrl = artUrl;
      album->ArtistId = artistId;
      album->ArtistName = artistName;
      album->SectionKey = AppState::SectionKeyOf(title);
      database.Insert(album);
      batch.Writes().Albums.Add(album, true);
    }
    known = albums_.emplace(std::move(key), KnownAlbum{album->Id, album->ArtUrl}).first;
  }
  // The art address follows the latest song of the album.
  if (known->second.ArtUrl != artUrl) {
    using SQLite::Col;
    // The row was found or made in this batch, under the monitor it holds.
    auto album = database.Table<Album>().Where(Col(&Album::Id) == known->second.Id).FirstOrDefault();
    // The row was found or made in this batch, so its absence is raised as a database error rather
    // than remade.
    if (!album) throw SQLite::SQLiteException(SQLite::SQLite3::Result::NotFound, "an album row went missing");
    album->ArtUrl = artUrl;
    database.Update(album);
    batch.Writes().Albums.Add(std::move(album), false);
    known->second.ArtUrl = artUrl;
  }
  return known->second.Id;
}

}  // namespace Melodeck
