// MusicService: the library pages and the playlists, read and imported.

#include <array>
#include <memory>
#include <utility>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/OverlappedCachesRebuild.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Service/ImportBatch.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/PageRequestValue.h"
#include "Melodeck/Service/PlaylistEntryStore.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/SaveRow.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

// One entry of a playlist, read from the service's object; written with the
// monitor held (by `database`'s guard).
void ImportEntry(LibraryDatabase& database, const nlohmann::json& object, std::int32_t playlistId,
                 const std::string& playlistRemoteId, std::int32_t position) {
  // RequireObject checks the JSON before any member is read. The row then goes to
  // PlaylistEntryStore with both the playlist's local and remote ids.
  RequireObject(object, "playlist entry");
  const std::string songId = TextMember(object, P::IdMember);
  const std::string entryId = TextMember(object, P::EntryIdMember);
  PlaylistEntryStore::Store(database, playlistId, playlistRemoteId, songId, entryId, position);
}

// Notes what one playlist object (imported already, so well formed) names.
void NotePlaylistNames(const nlohmann::json& playlist, PlaylistNames& named) {
  // A playlist without a remote id adds nothing. Each entry is noted as the pair of playlist
  // remote id and entry id.
  const std::string remoteId = TextMember(playlist, P::ListIdMember);
  if (remoteId.empty()) return;
  named.Playlists.insert(remoteId);
  if (const nlohmann::json* entries = ArrayMember(playlist, P::ItemsMember)) {
    for (const auto& entry : *entries) named.Entries.emplace(remoteId, TextMember(entry, P::EntryIdMember));
  }
}

}  // namespace

LibraryImport MusicService::FetchLibraryPage(const std::string& sessionToken, const std::string& token) {
  // Requests the page and imports it with fresh lookups and no overlapped rebuild.
  return ImportLibraryPage(RequestLibraryPage(sessionToken, token));
}

LibraryPage MusicService::RequestLibraryPage(const std::string& sessionToken, const std::string& token,
                                             std::shared_ptr<Net::AbortSignal> abort, bool whole) {
  // A whole request sends no update point; otherwise AppSettings' stored one goes into the page
  // request value.
  const std::optional<std::string> updatePoint = whole ? std::nullopt : AppSettings::UpdatePoint();
  const std::array fields{Net::FormField{std::string(P::FormValueField), PageRequestValue(token, updatePoint)}};
  const std::string reply = SendInSession(sessionToken, [&](const std::string& session) {
    return PostForm(Address(P::LibraryPagePath) + session, fields, abort);
  });
  // abort is passed to the parse as well as to the request.
  return LibraryPage::Parse(reply, abort);
}

LibraryImport MusicService::ImportLibraryPage(LibraryPage page) {
  // The lookups live for this one page only, and no song names are collected.
  ImportLookups lookups;
  return ImportLibraryPage(std::move(page), lookups, nullptr);
}

LibraryImport MusicService::ImportLibraryPage(LibraryPage page, ImportLookups& lookups,
                                              std::unordered_set<std::string>* namedSongs,
                                              OverlappedCachesRebuild* rebuild) {
  LibraryImport imported(std::move(page), lookups, namedSongs, rebuild);
  // With DownloadFlag off nothing is rebuilt, but the import is still returned.
  if (!AppSettings::DownloadFlag()) return imported;
  // New songs rebuild every cache, through the overlapped rebuild when the caller gave one.
  // Otherwise only the lists flagged in Changed are rebuilt.
  if (imported.HasNewSongs) {
    if (rebuild) {
      rebuild->Start();
    } else {
      AppState::RebuildCaches(false);
    }
  } else {
    // Only what the page changed: a list that shows a changed row.
    const LibraryImport::ChangedLists& changed = imported.Changed;
    if (changed.Artists) AppState::RebuildArtists();
    if (changed.Albums) AppState::RebuildAlbums();
    if (changed.Songs) AppState::RebuildSongs();
    if (changed.Genres) AppState::RebuildGenres();
  }
  return imported;
}

LibraryImport MusicService::ParsePage(std::string_view reply) {
  return LibraryImport(LibraryPage::Parse(reply));
}

std::string MusicService::FetchPlaylistPage(const std::string& sessionToken, const std::string& token,
                                            std::shared_ptr<Net::AbortSignal> abort, PlaylistNames* named) {
  const std::array fields{
      Net::FormField{std::string(P::FormValueField), PageRequestValue(token, AppSettings::UpdatePoint())}};
  // Always sends the stored update point; there is no whole option as in RequestLibraryPage.
  const nlohmann::json reply = ParseReplyObject(SendInSession(sessionToken,
                                                              [&](const std::string& session) {
                                                                return PostForm(Address(P::PlaylistsPath) + session,
                                                                                fields, abort);
                                                              }),
                                                "playlists reply", abort);
  // The continuation is returned for the caller's next page request.
  std::string next = TextMember(reply, P::ContinuationMember);
  const nlohmann::json* user = ArrayMember(reply, P::UserPlaylistsMember);
  const nlohmann::json* automatic = ArrayMember(reply, P::AutoPlaylistsMember);
  // Each playlist is imported and committed before its names are noted. User playlists go first,
  // then automatic ones.
  const auto import = [&](const nlohmann::json& playlist, bool isAutomatic) {
    ImportPlaylistList(playlist, isAutomatic);
    if (named) NotePlaylistNames(playlist, *named);
  };
  if (user) {
    for (const auto& playlist : *user) import(playlist, false);
  }
  if (automatic) {
    for (const auto& playlist : *automatic) import(playlist, true);
  }
  return next;
}

void MusicService::ImportPlaylistList(const nlohmann::json& object, bool automatic) {
  RequireObject(object, "playlist");
  const std::string remoteId = TextMember(object, P::ListIdMember);
  // A playlist without a remote id is skipped before any batch is opened.
  if (remoteId.empty()) return;
  const std::string name = TextMember(object, P::TitleMember);
  const nlohmann::json* entries = ArrayMember(object, P::ItemsMember);

  ImportBatch batch;
  LibraryDatabase& database = batch.Database();
  using SQLite::Col;
  auto playlist = database.Table<Playlist>().Where(Col(&Playlist::RemoteId) == remoteId).FirstOrDefault();
  // An existing row keeps its stored name; only a new row takes the reply's title. SourceFlag is
  // set in both cases.
  if (!playlist) {
    playlist = std::make_shared<Playlist>();
    playlist->RemoteId = remoteId;
    playlist->Name = name;
  }
  playlist->SourceFlag = automatic;
  // Saved before the entries, because they take playlist->Id.
  SaveRow(database, playlist);
  if (entries) {
    // Every entry is stored with position 0.
    for (const auto& entry : *entries) ImportEntry(database, entry, playlist->Id, remoteId, 0);
  }
  // The playlist row and its entries are committed together in this one batch.
  batch.Commit();
}

void MusicService::ImportPlaylistEntry(const nlohmann::json& entry, std::int32_t playlistId,
                                       const std::string& playlistRemoteId, std::int32_t position) {
  ImportBatch batch;
  // Each call opens its own batch for the single entry and commits it alone.
  ImportEntry(batch.Database(), entry, playlistId, playlistRemoteId, position);
  batch.Commit();
}

}  // namespace Melodeck
