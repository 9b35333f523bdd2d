// The library edits: each is one post to the service; once the reply confirms
// the change, the same change is made in the library database and the caches
// it touches are rebuilt (without reloading the lists, but for a new
// playlist).

#include <exception>
#include <optional>
#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/EditReply.h"
#include "Melodeck/Service/EditRequest.h"
#include "Melodeck/Service/LibraryEditStore.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

// Gives one id per song, in list order, with duplicates kept.
std::vector<std::string> IdsOf(const SongList& songs) {
  std::vector<std::string> ids;
  ids.reserve(songs.size());
  for (const auto& song : songs) ids.push_back(song->Id);
  return ids;
}

// The removal reply: the service's own yes or no, else whether it lists what
// it removed.
bool RemovalConfirmed(const EditReply& reply) {
  // A Confirmation that is present decides on its own. Only when there is none does the presence
  // of RemovedMember count.
  return reply.Confirmation().value_or(reply.Has(P::RemovedMember));
}

// Null when no progress display is installed, so every caller checks the box before hiding it.
std::shared_ptr<ProgressDisplay::Box> ShowBox(std::string_view title) {
  const auto display = AppState::Progress();
  return display ? display->Show(title) : nullptr;
}

// The songs of one artist, album or genre as the database holds them now;
// none (logged) when they cannot be read.
std::optional<SongList> ReadGroup(SongList (*read)(std::int32_t), std::int32_t id, std::string_view failureLog) {
  // Runs on the calling thread, before any pool item is queued. read is one of LibraryEditStore's
  // SongsOf functions, taking the row id.
  try {
    return read(id);
  } catch (const std::exception& error) {
    Foundation::Log(failureLog, error.what());
    return std::nullopt;
  }
}

// The completion of a group removal: once confirmed, the rebuilds of the
// lists the songs left (their album, artist and genre rows may have gone
// with them), then `finish`.
MusicServiceBase::DoneCallback RebuildThen(std::function<void(bool)> finish) {
  // This wrapper runs where StartEdit calls finish, which is on the pool thread. The rebuilds
  // therefore run there, and only finish (an OnMainThread wrapper from the callers) moves to the
  // main thread. A rebuild failure is logged, and finish still gets the removal's outcome.
  return [finish = std::move(finish)](bool outcome) {
    if (outcome) {
      try {
        AppState::RebuildArtists(false);
        AppState::RebuildAlbums(false);
        AppState::RebuildSongs(false);
        AppState::RebuildGenres(false);
      } catch (const std::exception& error) {
        Foundation::Log(ServiceTexts::LogRemovalFailed, error.what());
      }
    }
    finish(outcome);
  };
}

}  // namespace

// --- Starting an edit -----------------------------------------------------------------

std::function<void(bool)> MusicService::OnMainThread(DoneCallback done) {
  // An empty done posts nothing. Otherwise done is copied into the posted task along with the
  // outcome, so it outlives this wrapper.
  return [done = std::move(done)](bool outcome) {
    if (!done) return;
    Foundation::NSRunLoop::Main().InvokeAsync([done, outcome] { done(outcome); });
  };
}

void MusicService::StartEdit(std::string_view title, std::string_view failureLog, EditWork work,
                             std::function<void(bool)> finish) {
  // The box is shown on the calling thread before the item is queued. It is hidden after finish,
  // on whichever thread ends the edit.
  auto box = ShowBox(title);
  // Null when no shared_ptr owns the client. Otherwise the item's copy keeps the client alive
  // until the pool item ends.
  auto self = weak_from_this().lock();
  auto item = [self, box, failureLog, work = std::move(work), finish] {
    // Stays false unless the work sets it. If the work sets it and then throws, that value still
    // goes to finish.
    bool outcome = false;
    try {
      work(*self, outcome);
    } catch (const std::exception& error) {
      Foundation::Log(failureLog, error.what());
    }
    finish(outcome);
    if (box) box->Hide();
  };
  if (!self) {
    Foundation::Log(ServiceTexts::LogEditNotStarted, "the client is not shared");
  } else if (Foundation::ThreadPool::Shared().QueueWorkItem(std::move(item))) {
    return;
  } else {
    Foundation::Log(ServiceTexts::LogEditNotStarted, "the thread pool has stopped");
  }
  // Reached only when the edit never started: finish(false) runs here on the calling thread.
  finish(false);
  if (box) box->Hide();
}

EditReply MusicService::PostEdit(std::string_view path, const std::string& value) {
  const Net::FormField field{std::string(P::FormValueField), value};
  // The address uses the token SendInSession passes to the lambda, which need not be the one read
  // from SessionToken() here.
  return EditReply::Parse(SendInSession(SessionToken(), [&](const std::string& sessionToken) {
    return PostForm(Address(path) + sessionToken, std::span(&field, 1));
  }));
}

void MusicService::RemoveSong(std::shared_ptr<Song> song, DoneCallback done) {
  // The lambda holds the shared_ptr, so the song lives until the pool item ends.
  StartEdit(
      ServiceTexts::RemoveSongTitle, ServiceTexts::LogRemovalFailed,
      [song](MusicService& client, bool& outcome) { client.RemoveSongWorker(*song, outcome); },
      OnMainThread(std::move(done)));
}

void MusicService::RemoveSongs(SongList songs, DoneCallback completion) {
  // completion is passed on unwrapped, so it runs on the pool thread. Both callers wrap it in
  // RebuildThen around OnMainThread.
  StartEdit(
      ServiceTexts::RemoveSongsTitle, ServiceTexts::LogRemovalFailed,
      [songs = std::move(songs)](MusicService& client, bool& outcome) { client.RemoveSongsWorker(songs, outcome); },
      std::move(completion));
}

void MusicService::RemoveArtistSongs(const Artist& artist, DoneCallback done) {
  auto songs = ReadGroup(&LibraryEditStore::SongsOfArtist, artist.Id, ServiceTexts::LogRemovalFailed);
  // A failed read reports false through the main thread, with no box shown and no request sent.
  if (!songs) return OnMainThread(std::move(done))(false);
  // All of the artist's songs go in one removal post. Album, artist and genre rows left empty are
  // handled by DeleteSongsAndEmptiedOwners.
  RemoveSongs(std::move(*songs), RebuildThen(OnMainThread(std::move(done))));
}

void MusicService::RemoveAlbumSongs(const Album& album, DoneCallback done) {
  auto songs = ReadGroup(&LibraryEditStore::SongsOfAlbum, album.Id, ServiceTexts::LogRemovalFailed);
  if (!songs) return OnMainThread(std::move(done))(false);
  RemoveSongs(std::move(*songs), RebuildThen(OnMainThread(std::move(done))));
}

void MusicService::RemovePlaylist(const Playlist& playlist, DoneCallback done) {
  // playlist is captured by value, so the caller's object need not outlive the call.
  StartEdit(
      ServiceTexts::RemovePlaylistTitle, ServiceTexts::LogRemovalFailed,
      [playlist](MusicService& client, bool& outcome) { client.RemovePlaylistWorker(playlist, outcome); },
      OnMainThread(std::move(done)));
}

void MusicService::RemovePlaylistEntry(const PlaylistEntry& entry, DoneCallback done) {
  StartEdit(
      ServiceTexts::RemovePlaylistTitle, ServiceTexts::LogRemovalFailed,
      [entry](MusicService& client, bool& outcome) { client.RemovePlaylistEntryWorker(entry, outcome); },
      OnMainThread(std::move(done)));
}

void MusicService::AddSongsToPlaylist(const Playlist& playlist, SongList songs, DoneCallback done) {
  StartEdit(
      ServiceTexts::AddToPlaylistTitle, ServiceTexts::LogAdditionFailed,
      [playlist, songs = std::move(songs)](MusicService& client, bool& outcome) {
        client.AddSongsToPlaylistWorker(playlist, songs, outcome);
      },
      OnMainThread(std::move(done)));
}

void MusicService::AddAlbumToPlaylist(const Playlist& playlist, const Album& album, DoneCallback done) {
  auto songs = ReadGroup(&LibraryEditStore::SongsOfAlbum, album.Id, ServiceTexts::LogAdditionFailed);
  if (!songs) return OnMainThread(std::move(done))(false);
  // done is passed unwrapped because AddSongsToPlaylist wraps it in OnMainThread itself.
  AddSongsToPlaylist(playlist, std::move(*songs), std::move(done));
}

void MusicService::AddArtistToPlaylist(const Playlist& playlist, const Artist& artist, DoneCallback done) {
  auto songs = ReadGroup(&LibraryEditStore::SongsOfArtist, artist.Id, ServiceTexts::LogAdditionFailed);
  if (!songs) return OnMainThread(std::move(done))(false);
  AddSongsToPlaylist(playlist, std::move(*songs), std::move(done));
}

void MusicService::AddGenreToPlaylist(const Playlist& playlist, const Genre& genre, DoneCallback done) {
  auto songs = ReadGroup(&LibraryEditStore::SongsOfGenre, genre.Id, ServiceTexts::LogAdditionFailed);
  if (!songs) return OnMainThread(std::move(done))(false);
  AddSongsToPlaylist(playlist, std::move(*songs), std::move(done));
}

void MusicService::CreatePlaylistFromSong(std::shared_ptr<Song> song, DoneCallback done) {
  StartEdit(
      ServiceTexts::NewPlaylistTitle, ServiceTexts::LogNewPlaylistFailed,
      [song](MusicService& client, bool& outcome) { client.CreatePlaylistFromSongWorker(*song, outcome); },
      OnMainThread(std::move(done)));
}

// --- The pool items -------------------------------------------------------------

void MusicService::RemoveSongWorker(const Song& song, bool& outcome) {
  // The songs cache is rebuilt on both paths. The catch rethrows, so StartEdit still logs the
  // error.
  try {
    const std::string id = song.Id;
    outcome = RemovalConfirmed(PostEdit(P::RemovePath, EditRequest::RemoveSongs(std::span(&id, 1))));
    if (outcome) LibraryEditStore::DeleteSong(song);
  } catch (...) {
    AppState::RebuildSongs(false);
    throw;
  }
  AppState::RebuildSongs(false);
}

void MusicService::RemoveSongsWorker(const SongList& songs, bool& outcome) {
  const std::vector<std::string> ids = IdsOf(songs);
  outcome = RemovalConfirmed(PostEdit(P::RemovePath, EditRequest::RemoveSongs(ids)));
  if (outcome) LibraryEditStore::DeleteSongsAndEmptiedOwners(songs);
}

void MusicService::RemovePlaylistEntryWorker(const PlaylistEntry& entry, bool& outcome) {
  const EditReply reply =
      PostEdit(P::RemovePath, EditRequest::RemoveEntry(entry.SongId, entry.EntryId, entry.PlaylistRemoteId));
  // Confirmed only when RemovedMember reads RemovedEntryPrefix followed by this entry's EntryId.
  outcome = reply.Text(P::RemovedMember) == std::string(P::RemovedEntryPrefix) + entry.EntryId;
  if (outcome) LibraryEditStore::DeleteEntry(entry);
}

void MusicService::RemovePlaylistWorker(const Playlist& playlist, bool& outcome) {
  const EditReply reply = PostEdit(P::RemovePlaylistPath, EditRequest::RemovePlaylist(playlist.RemoteId));
  // The playlist counts as removed only when the reply names its RemoteId.
  outcome = reply.Text(P::RemovedListMember) == playlist.RemoteId;
  if (!outcome) return;
  LibraryEditStore::DeletePlaylist(playlist);
  AppState::RebuildPlaylists(false);
}

void MusicService::AddSongsToPlaylistWorker(const Playlist& playlist, const SongList& songs, bool& outcome) {
  const std::vector<std::string> ids = IdsOf(songs);
  const EditReply reply = PostEdit(P::AddToPlaylistPath, EditRequest::AddSongs(playlist.RemoteId, ids));
  // Read the whole reply before writing: a bad entry list writes none of it.
  const bool confirmed = reply.Confirmation().value_or(true);
  // Example: a reply without Confirmation counts as confirmed. If it also has no entry list,
  // outcome is true and nothing is written.
  const std::vector<ServiceEntry> entries = confirmed ? reply.Entries(P::SongIdMember) : std::vector<ServiceEntry>{};
  outcome = confirmed;
  if (entries.empty()) return;
  LibraryEditStore::AppendEntries(playlist, entries);
}

void MusicService::CreatePlaylistFromSongWorker(const Song& song, bool& outcome) {
  const EditReply reply = PostEdit(P::NewPlaylistPath, EditRequest::NewPlaylist(song.Title, song.Id));
  // Unlike addition, a missing Confirmation here means failure. outcome also stays false when the
  // reply carries no playlist id.
  if (!reply.Confirmation().value_or(false)) return;
  const std::string remoteId = reply.Text(P::IdMember);
  if (remoteId.empty()) return;
  const std::string name = reply.Text(P::TitleMember);
  // The entries are read by IdMember, whereas addition reads SongIdMember.
  const std::vector<ServiceEntry> entries = reply.Entries(P::IdMember);
  outcome = true;
  const Playlist playlist = LibraryEditStore::FindOrAddPlaylist(remoteId, name);
  LibraryEditStore::StoreEntries(playlist, entries, 0);
  AppState::RebuildPlaylists(true);
}

}  // namespace Melodeck
