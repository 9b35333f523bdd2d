#include "Melodeck/Database/SongArtUrl.h"

#include <utility>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"

namespace Melodeck {
namespace {

// The player's art size, in points.
constexpr int kPlayerArtSize = 320;

}  // namespace

std::string SongArtUrl(const Song& song) {
  if (std::string kept = song.KeptArtUrl(); !kept.empty()) return kept;
  std::string url;
  {
    auto db = LibraryDatabase::Instance();
    auto album = db->Table<Album>().Where(SQLite::Col(&Album::Id) == song.AlbumId).FirstOrDefault();
    url = album ? album->GetArtUrl(kPlayerArtSize) : std::string();
  }
  if (url.empty()) return url;  // an unknown album is looked up again next time
  return song.KeepArtUrl(std::move(url));
}

}  // namespace Melodeck
