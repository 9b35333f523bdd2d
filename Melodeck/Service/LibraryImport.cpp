#include "Melodeck/Service/LibraryImport.h"

#include <exception>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Core/OverlappedCachesRebuild.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Mapper/SQLiteException.h"
#include "Melodeck/Service/ImportBatch.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Service/TrimWhiteSpace.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace {

// The values of a song the import writes and the lists show; two versions
// of a song with the same values are listed alike.
auto ListedValues(const Song& song) {
  return std::make_tuple(song.Title, song.SectionKey, song.ArtistName, song.AlbumName, song.Track, song.DurationMs,
                         song.ExtraInt1, song.ExtraInt3);
}

}  // namespace

LibraryImport::LibraryImport(const nlohmann::json& page) : LibraryImport(LibraryPage::Parse(page.dump())) {}

LibraryImport::LibraryImport(LibraryPage page) { Import(std::move(page), lookups_, nullptr, nullptr); }

LibraryImport::LibraryImport(LibraryPage page, ImportLookups& lookups, std::unordered_set<std::string>* namedSongs,
                             OverlappedCachesRebuild* rebuild) {
  Import(std::move(page), lookups, namedSongs, rebuild);
}

void LibraryImport::Import(LibraryPage page, ImportLookups& lookups, std::unordered_set<std::string>* namedSongs,
                           OverlappedCachesRebuild* rebuild) {
  UpdatePoint = std::move(page.UpdatePoint);
  NextToken = std::move(page.NextToken);
  if (!page.HasSongArray) return;

  // Until the library has been imported to its end, the lists fill batch by
  // batch; afterwards the page's caller rebuilds once for the page. An
  // element that could not be read fails the batch it falls in (the batch
  // rolls back), where it stands.
  const bool rebuildWhileImporting = !AppSettings::DownloadFlag();
  PageSongs::Cursor songs(page.Songs);
  PageSong song;
  bool more = songs.Next(song);
  std::size_t imported = 0;
  std::size_t batchEnd = kFirstRebuildAt;
  while (more) {
    bool batchFull = false;
    {
      ImportBatch batch;
      lookups.BeginBatch(batch);
      while (more && !batchFull) {
        ImportSong(batch, lookups, song);
        if (namedSongs) namedSongs->insert(std::move(song.Id));
        batchFull = rebuildWhileImporting && ++imported == batchEnd;
        if (!batchFull) more = songs.Next(song);
      }
      NoteChangedLists(batch.Writes());
      batch.Commit();
      lookups.Committed(batch);
    }
    if (batchFull) {
      if (rebuild) {
        rebuild->Start();
      } else {
        AppState::RebuildCaches(false);
      }
      batchEnd = 2 * imported;
      more = songs.Next(song);
    }
  }
  AppSettings::SetDownloadFlag(true);
}

void LibraryImport::ImportLibrary(const nlohmann::json& object) {
  // Read by the page's own reader, as the one element of a song array.
  const LibraryPage page = LibraryPage::Parse(
      nlohmann::json{{std::string(Protocol::ItemsMember), nlohmann::json::array({object})}}.dump());
  PageSongs::Cursor songs(page.Songs);
  PageSong song;
  if (!songs.Next(song)) return;
  ImportBatch batch;
  lookups_.BeginBatch(batch);
  ImportSong(batch, lookups_, song);
  NoteChangedLists(batch.Writes());
  batch.Commit();
  lookups_.Committed(batch);
}

void LibraryImport::NoteChangedLists(const LibraryWrites& writes) noexcept {
  Changed.Artists = Changed.Artists || !writes.Artists.Rows.empty();
  Changed.Albums = Changed.Albums || !writes.Albums.Rows.empty();
  Changed.Genres = Changed.Genres || !writes.Genres.Rows.empty();
}

void LibraryImport::ImportSong(ImportBatch& batch, ImportLookups& lookups, const PageSong& page) {
  if (page.Id.empty()) {
    Foundation::Log(ServiceTexts::LogSongWithoutId, page.Title.value_or(std::string()));
    return;
  }
  const std::int32_t artistId = lookups.ArtistId(batch, page.ArtistKey, page.ArtistName);
  const std::int32_t albumArtistId = lookups.ArtistId(batch, page.AlbumArtistKey, page.AlbumArtistName);
  const std::int32_t genreId = lookups.GenreId(batch, page.GenreName);
  const std::int32_t albumId =
      lookups.AlbumId(batch, page.AlbumTitle, albumArtistId, page.AlbumArtistName, page.ArtUrl);
  LibraryDatabase& database = batch.Database();

  // What the page says of the song; fields it leaves out keep their values.
  const auto fill = [&](Song& song) {
    song.ArtistName = page.ArtistName;
    song.AlbumName = page.AlbumTitle;
    if (page.Title) {
      song.Title = *page.Title;
      song.SectionKey = page.TitleSectionKey;
    } else {
      song.Title = std::string(TrimWhiteSpace(song.Title));
      if (song.Title.empty()) song.Title = std::string(ServiceTexts::PlaceholderTitle);
      song.SectionKey = AppState::SectionKeyOf(song.Title);
    }
    if (page.Track) song.Track = *page.Track;
    if (page.DurationMs) song.DurationMs = *page.DurationMs;
    if (page.PlayCount) song.ExtraInt1 = *page.PlayCount;
    if (page.Rating) song.ExtraInt3 = *page.Rating;
  };
  // Most songs of a page are new to the table: the insert comes first, and
  // only a song the table already holds is read and updated.
  auto song = std::make_shared<Song>();
  song->Id = page.Id;
  song->ArtistId = artistId;
  song->AlbumId = albumId;
  song->GenreId = genreId;
  fill(*song);
  const bool isNew = database.Insert(song, "OR IGNORE") == 1;
  if (isNew) {
    HasNewSongs = true;
  } else {
    auto rows = database.Query<Song>("SELECT * FROM \"Song\" WHERE \"Id\" = ? LIMIT 1", page.Id);
    if (rows.empty()) {
      throw SQLite::SQLiteException(SQLite::SQLite3::Result::Constraint, "a song row was neither inserted nor found");
    }
    song = std::move(rows.front());
    if (song->ArtistId != artistId || song->AlbumId != albumId || song->GenreId != genreId) {
      // Moved by an edit at the service: the lists change.
      HasNewSongs = true;
      song->ArtistId = artistId;
      song->AlbumId = albumId;
      song->GenreId = genreId;
    }
    const auto stored = ListedValues(*song);
    fill(*song);
    Changed.Songs = Changed.Songs || stored != ListedValues(*song);
    // The offline flags are the ones just read: the monitor has been held
    // since, so nothing can have changed them in the database.
    database.Update(song);
  }
  batch.Writes().Songs.Add(song, isNew);
}

}  // namespace Melodeck
