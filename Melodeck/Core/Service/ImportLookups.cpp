/*
 * Finds or creates the artist, genre and album rows that imported songs link to. Each lookup tries
 * its map first, then the table, and inserts a new row only when both miss. The maps keep ids
 * until Clear, so one batch pays at most one query per key.
 */
#include "Melodeck/Core/Service/ImportLookups.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/AlbumLookup.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"

namespace Melodeck {

void ImportLookups::Clear() noexcept {
  artists_.clear();
  genres_.clear();
  albums_.clear();
}

std::int32_t ImportLookups::ArtistId(LibraryDatabase& database, const std::string& key, const std::string& name) {
  // Keyed by NameKey, so names differing only in spelling but sharing a key map to one artist; the
  // first name seen is the one stored.
  if (const auto known = artists_.find(key); known != artists_.end()) return known->second;
  using SQLite::Col;
  auto artist = database.Table<Artist>().Where(Col(&Artist::NameKey) == key).FirstOrDefault();
  if (!artist) {
    artist = std::make_shared<Artist>();
    artist->Name = name;
    artist->NameKey = key;
    artist->SectionKey = AppState::SectionKeyOf(key);
    database.Insert(artist);
  }
  artists_.emplace(key, artist->Id);
  return artist->Id;
}

std::int32_t ImportLookups::GenreId(LibraryDatabase& database, const std::string& name) {
  // A blank genre gets no row and no map entry.
  if (name.empty()) return 0;
  if (const auto known = genres_.find(name); known != genres_.end()) return known->second;
  using SQLite::Col;
  auto genre = database.Table<Genre>().Where(Col(&Genre::Name) == name).FirstOrDefault();
  if (!genre) {
    genre = std::make_shared<Genre>();
    genre->Name = name;
    genre->SectionKey = AppState::SectionKeyOf(name);
    database.Insert(genre);
  }
  genres_.emplace(name, genre->Id);
  return genre->Id;
}

std::int32_t ImportLookups::AlbumId(LibraryDatabase& database, const std::string& title, std::int32_t artistId,
                                    const std::string& artistName, const std::string& artUrl) {
  // Title and album artist together form the key: one title by two artists makes two albums.
  AlbumKey key{title, artistId};
  auto known = albums_.find(key);
  if (known == albums_.end()) {
    auto album = FindAlbum(database, title, artistId);
    if (!album) {
      album = std::make_shared<Album>();
      album->Title = title;
      album->ArtUrl = artUrl;
      album->ArtistId = artistId;
      album->ArtistName = artistName;
      album->SectionKey = AppState::SectionKeyOf(title);
      database.Insert(album);
    }
    // The map keeps the art address the row had when found, not the one asked for, so the
    // comparison below can still update it.
    known = albums_.emplace(std::move(key), KnownAlbum{album->Id, album->ArtUrl}).first;
  }
  // The art address follows the latest song of the album.
  if (known->second.ArtUrl != artUrl) {
    // Runs on any difference, including to "": a song with art "a.jpg" then one with "" leaves the
    // album with "".
    database.Execute("UPDATE \"Album\" SET \"ArtUrl\" = ? WHERE \"Id\" = ?", artUrl, known->second.Id);
    known->second.ArtUrl = artUrl;
  }
  return known->second.Id;
}

}  // namespace Melodeck
