#pragma once
// One row of the album table, and the album-art address for a given size.

#include <cstdint>
#include <functional>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class Album {
 public:
  std::int32_t Id = 0;  // assigned on insert; Song::AlbumId refers to it
  std::int32_t ArtistId = 0;
  std::string ArtUrl;  // as the service gives it: ends with the size marker "=s"
  std::string ArtistName;
  bool AvailableOffline = false;
  std::string Title;  // sort key of the albums list; the import's match key
  std::string SectionKey;

  // The art address for a square of `size` points: ArtUrl cut after its last
  // "=s", then the pixel size (size times the screen scale) and "-c". A
  // scheme-relative "//host/..." address gets "http:" in front. An empty
  // ArtUrl gives ""; one without the marker is returned unchanged.
  std::string GetArtUrl(int size) const;

  // The main screen's scale factor (1, or 2 on double-density screens), set
  // by the user-interface layer; 1 until then. Thread-safe.
  using ScreenScaleProvider = std::function<float()>;
  static void SetScreenScaleProvider(ScreenScaleProvider provider);
  static float ScreenScale();

  SQLITE_TABLE(Album, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(ArtistId), SQLITE_COLUMN(ArtUrl), SQLITE_COLUMN(ArtistName),
               SQLITE_COLUMN(AvailableOffline), SQLITE_COLUMN(Title, SQLite::IndexedAttribute()),
               SQLITE_COLUMN(SectionKey))
};

}  // namespace Melodeck
