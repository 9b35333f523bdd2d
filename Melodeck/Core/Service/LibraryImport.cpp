/*
 * Imports a library page's songs into the database in batches, each under its own ImportBatch. The
 * constructor reads the page's members, then walks the song array; while a batch is open, batch_
 * points at it so ImportLibrary calls join it instead of opening another. ImportSong maps one song
 * object to artist, album and genre ids, then inserts or updates its Song row and records the
 * write in the batch.
 */
#include "Melodeck/Core/Service/LibraryImport.h"

#include <memory>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Service/ImportBatch.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ReplyMembers.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Core/Service/TrimWhiteSpace.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

std::string Trimmed(const std::string& text) { return std::string(TrimWhiteSpace(text)); }

}  // namespace

LibraryImport::LibraryImport(const nlohmann::json& page) {
  RequireObject(page, "library page");
  UpdatePoint = JsonTextMember(page, P::UpdatePointMember);
  NextToken = TextMember(page, P::ContinuationMember);
  const nlohmann::json* songs = ArrayMember(page, P::ItemsMember);
  if (!songs) return;

  // Until the library has been imported to its end, the lists fill batch by
  // batch; afterwards the page's caller rebuilds once for the page.
  const bool rebuildWhileImporting = !AppSettings::DownloadFlag();
  // The iterator lives outside the batches so each batch resumes where the last stopped; were the
  // limit 100, 250 songs would give batches of 100, 100 and 50 and two rebuilds, the last batch
  // never filling.
  auto song = songs->begin();
  while (song != songs->end()) {
    bool batchFull = false;
    {
      ImportBatch batch;
      lookups_.Clear();
      batch_ = &batch;
      try {
        for (int inBatch = 0; song != songs->end() && !batchFull; ++song) {
          ImportSong(batch, *song);
          batchFull = rebuildWhileImporting && ++inBatch == kRebuildEvery;
        }
        batch.Commit();
      } catch (...) {
        // Cleared before the exception leaves, so batch_ never points at a destroyed batch; the
        // batch's destructor then rolls back.
        batch_ = nullptr;
        throw;
      }
      batch_ = nullptr;
    }
    // Runs after the batch's scope has closed, so the rebuild happens with the monitor released.
    if (batchFull) AppState::RebuildCaches(false);
  }
  // Reached only when every batch of the page committed without throwing.
  AppSettings::SetDownloadFlag(true);
}

void LibraryImport::ImportLibrary(const nlohmann::json& song) {
  if (batch_) {
    ImportSong(*batch_, song);
    return;
  }
  // Outside the constructor's loop a single song gets its own batch and fresh lookups.
  ImportBatch batch;
  lookups_.Clear();
  ImportSong(batch, song);
  batch.Commit();
}

void LibraryImport::ImportSong(ImportBatch& batch, const nlohmann::json& object) {
  RequireObject(object, "library song");
  const std::string songId = TextMember(object, P::IdMember);
  const std::optional<std::string> title = OptionalTextMember(object, P::TitleMember);
  // A song without an id is logged and skipped, not treated as an error.
  if (songId.empty()) {
    Foundation::Log(ServiceTexts::LogSongWithoutId, title.value_or(std::string()));
    return;
  }
  const std::string artistName = Trimmed(TextMember(object, P::ArtistMember));
  const std::string artistKey = Trimmed(TextMember(object, P::ArtistKeyMember));
  const std::string genreName = Trimmed(TextMember(object, P::GenreMember));
  std::string albumTitle = Trimmed(TextMember(object, P::AlbumMember));
  const std::string artUrl = TextMember(object, P::ArtUrlMember);
  std::string albumArtistName = TextMember(object, P::AlbumArtistMember);
  std::string albumArtistKey = TextMember(object, P::AlbumArtistKeyMember);
  const std::optional<std::int32_t> durationMs = IntMember(object, P::DurationMember);
  const std::optional<std::int32_t> playCount = IntMember(object, P::PlayCountMember);
  const std::optional<std::int32_t> rating = IntMember(object, P::RatingMember);

  if (albumArtistName.empty()) {
    albumArtistKey = artistKey;
    albumArtistName = artistName;
  }
  // With no album title, the album is named after the song's artist and looked up under the
  // artist's key.
  if (albumTitle.empty()) {
    albumTitle = artistName;
    albumArtistKey = artistKey;
  }

  const std::int32_t artistId = lookups_.ArtistId(batch, artistKey, artistName);
  const std::int32_t albumArtistId = lookups_.ArtistId(batch, albumArtistKey, albumArtistName);
  const std::int32_t genreId = lookups_.GenreId(batch, genreName);
  const std::int32_t albumId = lookups_.AlbumId(batch, albumTitle, albumArtistId, albumArtistName, artUrl);
  LibraryDatabase& database = batch.Database();

  auto rows = database.Query<Song>("SELECT * FROM \"Song\" WHERE \"Id\" = ? LIMIT 1", songId);
  const bool isNew = rows.empty();
  const std::shared_ptr<Song> song = isNew ? std::make_shared<Song>() : std::move(rows.front());
  if (isNew) song->Id = songId;
  // Only a new song or changed links set HasNewSongs; a changed title or count alone does not.
  if (isNew || song->ArtistId != artistId || song->AlbumId != albumId || song->GenreId != genreId) {
    // New, or moved by an edit at the service: either way the lists change.
    HasNewSongs = true;
    song->ArtistId = artistId;
    song->AlbumId = albumId;
    song->GenreId = genreId;
  }
  song->ArtistName = artistName;
  song->AlbumName = albumTitle;
  if (title) song->Title = *title;
  // Trimmed even when the page gave no title, so a stored title is cleaned too, and a blank one
  // becomes the placeholder.
  song->Title = Trimmed(song->Title);
  if (song->Title.empty()) song->Title = std::string(ServiceTexts::PlaceholderTitle);
  if (durationMs) song->DurationMs = *durationMs;
  // Absent counts and ratings keep the stored values; play count goes to ExtraInt1 and rating to
  // ExtraInt3.
  if (playCount) song->ExtraInt1 = *playCount;
  if (rating) song->ExtraInt3 = *rating;
  song->SectionKey = AppState::SectionKeyOf(song->Title);
  // The offline flags are the ones just read: the monitor has been held
  // since, so nothing can have changed them in the database.
  if (isNew) {
    database.Insert(song);
  } else {
    database.Update(song);
  }
  batch.Writes().Songs.Add(song, isNew);
}

}  // namespace Melodeck
