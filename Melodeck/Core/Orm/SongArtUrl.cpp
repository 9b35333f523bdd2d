#include "Melodeck/Core/Orm/SongArtUrl.h"

#include <utility>

#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"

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
