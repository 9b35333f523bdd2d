/*
 * Implements the songs tab: the source shows the sectioned song cache, a row tap ends the search
 * and starts the play queue there, and the song pop-up's buttons and offline switch are handled
 * here. Library edits go through the base's helpers, each passing the list flag (PlaylistsList or
 * SongsList) of the list it changes.
 */
#include "Melodeck/Screens/Lists/SongViewController.h"

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SongCellContent.h"

namespace Melodeck {

SongViewController::SongViewController() : RecordListScreen(Tab::Songs, std::string(ScreenTexts::SongsTitle)) {
  SetupTable();
}

SongViewController::~SongViewController() = default;

void SongViewController::PlaySong(const std::shared_ptr<Song>& song) {
  SearchEnded();
  // The song's own artist and album ids reach the queue; the song lists pass false where this
  // passes true.
  PlayQueue::Shared().PlaySongs(song, song->ArtistId, song->AlbumId, true);
}

SongViewController::Source::Source(SongViewController& controller)
    : RowSource(controller, kCellId, [] { return AppState::SongSections(); }) {}

void SongViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Song>& song) {
  ShowSongInCell(cell, *song);
}

void SongViewController::PopUpAction(const std::shared_ptr<Song>& song, int index) {
  switch (index) {
    case PopUpView::PlayNext:
      PlayQueue::Shared().PlayNext(song);
      break;
    case PopUpView::AddToPlaylist:
      PickPlaylistFor(
          [song](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddSongsToPlaylist(playlist, SongList{song}, std::move(done));
          },
          ScreenTexts::SongAddFailed);
      break;
    case PopUpView::NewPlaylist:
      RunEdit([song](MusicServiceBase& account,
                     MusicServiceBase::DoneCallback done) { account.CreatePlaylistFromSong(song, std::move(done)); },
              ScreenTexts::NewPlaylistFailed, PlaylistsList);
      break;
    case PopUpView::Remove:
      ConfirmRemoval(
          ScreenTexts::ConfirmRemoveSong,
          [song](MusicServiceBase& account, MusicServiceBase::DoneCallback done) {
            account.RemoveSong(song, std::move(done));
          },
          ScreenTexts::SongRemoveFailed, SongsList);
      break;
    default:
      break;
  }
}

// The flags change here, so the row's colour follows at once; the worker
// writes the row and queues the download or deletes the copy.
void SongViewController::OfflineSwitched(const std::shared_ptr<Song>& song, bool on, UIKit::NSIndexPath path) {
  // Switching off clears IsDownloaded atomically and keeps its old value, so the worker learns
  // whether a copy existed; switching on only reads it.
  const bool wasDownloaded = on ? song->IsDownloaded.load() : song->IsDownloaded.exchange(false);
  song->AvailableOffline = on;
  OfflineSwitchWorker::Shared().QueueSong(song, on, wasDownloaded);
  // The path may be stale if the table changed since the pop-up opened, so a single-row reload is
  // used only when that row still holds this song.
  if (TableSource()->ItemAt(path) == song) {
    TableView()->ReloadRowsAtIndexPaths({path}, UIKit::UITableViewRowAnimation::None);
  } else {
    TableView()->ReloadData();
  }
}

}  // namespace Melodeck
