#pragma once
// One row of the song table, with the operations derived from it.
//
// Songs are shared between threads as std::shared_ptr<Song>. The text and
// number columns are written only before a song is shared (by the import or
// a query); the three flags are atomics because the download worker and the
// song pop-up set them on songs other threads are reading.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "Melodeck/Records/InternedText.h"
#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class Song {
 public:
  std::string Id;  // the song's identifier at the service; primary key
  std::string Title;
  std::int32_t ArtistId = 0;
  std::int32_t AlbumId = 0;
  std::int32_t GenreId = 0;
  std::int32_t Track = 0;
  std::int32_t DurationMs = 0;
  std::int32_t ExtraInt1 = 0;
  std::int32_t ExtraInt2 = 0;
  std::int32_t ExtraInt3 = 0;
  // Texts most songs share with others keep one copy for all of them.
  InternedText SectionKey;
  InternedText AlbumName;
  InternedText ArtistName;
  std::atomic<bool> IsDownloaded{false};      // a complete copy is in the offline folder
  std::atomic<bool> IsCached{false};          // a complete download is in the stream cache, this run only
  std::atomic<bool> AvailableOffline{false};  // the user asked for an offline copy

  Song() = default;
  ~Song();
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  // The file name of the song's stream-cache file and offline copy: Id and
  // ".mp3" when Id is a plain identifier (letters, digits, '-', '_', '.'
  // not first, at most 200 characters); otherwise a stable name that cannot
  // leave its folder and cannot equal another song's: "~", the identifier
  // with every other byte written %XX, and for a long one a cut of that
  // plus "~" and the identifier's SHA-256. Build paths with SongFilePath.
  std::string FileName() const;

  // The stream address from the signed-in service client. Never throws: a
  // failure (or no client) writes one log line and gives "".
  std::string GetStreamUrl() const;

  // The art address kept for this object (until it is destroyed); "" until
  // one is kept. The record keeps it; the lookup is the library database's
  // (SongArtUrl). Threads: any.
  std::string KeptArtUrl() const;
  // Keeps `url` unless an address is kept already and returns the one kept:
  // of threads that keep at once, the first wins. "" keeps nothing.
  std::string KeepArtUrl(std::string url) const;

  // "ArtistName - Title": how a song is written to the log.
  std::string ToString() const;

  // Gives the stream address of a song identifier; throws when it cannot
  // (no signed-in client, a failed request). The service client installs
  // one that asks AppState::CurrentAccount; until then GetStreamUrl fails as
  // without a client. Thread-safe.
  using StreamUrlProvider = std::function<std::string(const std::string& songId)>;
  static void SetStreamUrlProvider(StreamUrlProvider provider);

  SQLITE_TABLE(Song, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute()), SQLITE_COLUMN(Title),
               SQLITE_COLUMN(ArtistId, SQLite::IndexedAttribute()), SQLITE_COLUMN(AlbumId, SQLite::IndexedAttribute()),
               SQLITE_COLUMN(GenreId, SQLite::IndexedAttribute()), SQLITE_COLUMN(Track), SQLITE_COLUMN(DurationMs),
               SQLITE_COLUMN(ExtraInt1), SQLITE_COLUMN(ExtraInt2), SQLITE_COLUMN(ExtraInt3),
               SQLITE_COLUMN(SectionKey), SQLITE_COLUMN(AlbumName), SQLITE_COLUMN(ArtistName),
               SQLITE_COLUMN(IsDownloaded), SQLITE_COLUMN(IsCached), SQLITE_COLUMN(AvailableOffline))

 private:
  // The kept art address, owned by the song; null before. Few
  // songs are ever shown on the player, so a pointer is all most of a
  // hundred thousand songs pay.
  mutable std::atomic<const std::string*> artUrl_{nullptr};
};

}  // namespace Melodeck
