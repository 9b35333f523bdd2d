#include "Melodeck/Core/SongLists.h"

#include <string>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Mapper/Expression.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Caches/TextCollator.h"

namespace Melodeck {

SongList SongLists::OfAlbum(std::int32_t artistId, std::int32_t albumId) {
  SongList songs;
  {
    auto database = LibraryDatabase::Instance();
    // An album belongs to one album artist already (albums are told apart
    // by title and album artist), so its songs are found by the album
    // alone: a compilation's songs are sung by other artists than its own.
    songs = albumId == kAllAlbums
                ? database->Table<Song>().Where(SQLite::Col(&Song::ArtistId) == artistId).ToList()
                : database->Table<Song>().Where(SQLite::Col(&Song::AlbumId) == albumId).ToList();
  }
  if (albumId == kAllAlbums) {
    StableSortByText(songs, [](const Song& song) -> const std::string& { return song.Title; });
  } else {
    StableSortByText(songs, [](const Song& song) { return std::to_string(song.Track); });
  }
  return songs;
}

SongList SongLists::OfGenre(std::int32_t genreId) {
  SongList songs;
  for (const auto& song : AppState::AllSongs()) {
    if (song->GenreId == genreId) songs.push_back(song);
  }
  StableSortByText(songs, [](const Song& song) -> const std::string& { return song.Title; });
  return songs;
}

SongList SongLists::OfPlaylist(const Playlist& playlist) {
  auto database = LibraryDatabase::Instance();
  return database->Query<Song>(
      "SELECT \"Song\".* FROM \"Song\" JOIN \"PlaylistEntry\" ON \"PlaylistEntry\".\"SongId\" = \"Song\".\"Id\" "
      "WHERE \"PlaylistEntry\".\"PlaylistId\" = ? AND \"PlaylistEntry\".\"PlaylistRemoteId\" = ? "
      "ORDER BY \"PlaylistEntry\".\"Position\", \"PlaylistEntry\".\"Id\"",
      playlist.Id, playlist.RemoteId);
}

}  // namespace Melodeck
