#pragma once
// One page of the library listing, read and imported into the library
// database.
//
// Constructing it imports the page's songs: each song is linked to its
// artist, album artist, album and genre (made when missing) and inserted or
// updated. The writes go in batches, each holding the database monitor and
// one transaction from start to commit. While the library has never been
// imported to its end (AppSettings::DownloadFlag false), a batch ends after
// the first 101 songs and the caches are rebuilt, so the lists fill while
// the first page is still coming in; each later batch of the page ends once
// the page's songs have doubled (202, 404, 808, ...), so the rebuilds, each
// of which costs the whole list, cost no more than twice the page's songs
// together; afterwards a page is one batch. Caches are rebuilt with the
// monitor free.
//
// The page's update point is only read here; the refresh stores it once its
// last page is in (so a failed refresh never skips songs next time).
// Runs on a library refresh thread, one import at a time.

#include <optional>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Melodeck/Caches/LibraryWrites.h"
#include "Melodeck/Service/ImportLookups.h"
#include "Melodeck/Service/LibraryPage.h"

namespace Melodeck {

class ImportBatch;
class OverlappedCachesRebuild;

class LibraryImport {
 public:
  // Reads `page` and imports its songs. Throws MusicServiceError (BadReply)
  // for a page that is not an object, an element that is not an object or a
  // member of another type than the protocol's, and SQLite::SQLiteException:
  // the songs of earlier batches stay, the failing batch is rolled back and
  // DownloadFlag is left as it was.
  explicit LibraryImport(const nlohmann::json& page);
  // Imports a page read already; throws as above (a song that could not be
  // read fails the import where its element stands).
  explicit LibraryImport(LibraryPage page);
  // As above, linking the songs through `lookups`, which a refresh keeps
  // from page to page (see ImportLookups), and adding the identifier of
  // every song imported to `namedSongs` when it is given. With `rebuild`,
  // the caches' rebuilds after batches are started on it and run beside
  // the next batch (the last may still be under way on return); without,
  // each has ended before the next batch begins.
  LibraryImport(LibraryPage page, ImportLookups& lookups, std::unordered_set<std::string>* namedSongs,
                OverlappedCachesRebuild* rebuild = nullptr);

  // Imports one song object: finds or makes its artist, album artist, album
  // and genre, then inserts the song or updates it (moving it to the artist,
  // album and genre the service now names). Flags of offline copies are never
  // written. A song without an identifier is skipped with a log line. Writes
  // in a batch of its own (taking the database monitor). Throws as the
  // constructor.
  void ImportLibrary(const nlohmann::json& song);

  // The continuation token of the next page; "" after the last one.
  std::string NextToken;
  // Set when the page made a new song row or moved a song to another
  // artist, album or genre: the caches need a rebuild.
  bool HasNewSongs = false;
  // The lists the page changed otherwise: a row made or changed in what the
  // list holds of it (a song's title, an album's art address, ...).
  struct ChangedLists {
    bool Songs = false;
    bool Artists = false;
    bool Albums = false;
    bool Genres = false;
  };
  ChangedLists Changed;
  // The JSON text of the page's update point; none when the page has none.
  std::optional<std::string> UpdatePoint;

  // Songs of the first batch (and cache rebuild) before the first full
  // import; each later batch ends when the page's songs have doubled.
  static constexpr int kFirstRebuildAt = 101;

 private:
  void Import(LibraryPage page, ImportLookups& lookups, std::unordered_set<std::string>* namedSongs,
              OverlappedCachesRebuild* rebuild);
  void ImportSong(ImportBatch& batch, ImportLookups& lookups, const PageSong& song);
  // Notes the lists whose rows the batch wrote (before its commit hands the
  // writes on).
  void NoteChangedLists(const LibraryWrites& writes) noexcept;

  ImportLookups lookups_;
};

}  // namespace Melodeck
