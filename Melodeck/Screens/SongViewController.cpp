/*
 * The Songs tab: a sectioned table of every song, filtered by title while searching. Its Source
 * draws the rows and hands opens and pop-ups back to the controller. PopUpAction turns a pop-up
 * button into queueing, a playlist edit or a removal. OfflineSwitched flips a song's offline flag
 * and passes the work to OfflineSwitchWorker.
 */
#include "Melodeck/Screens/SongViewController.h"

#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Screens/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUpView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "Melodeck/Screens/SongCellContent.h"

namespace Melodeck {

SongViewController::SongViewController() : BaseViewController(Tab::Songs, std::string(ScreenTexts::SongsTitle)) {
  SetupTable();
}

SongViewController::~SongViewController() = default;

void SongViewController::SetupTable() {
  BaseViewController::SetupTable();
  // The source keeps a reference to this controller, which owns it through source_.
  source_ = std::make_shared<class Source>(*this);
  TableView()->SetSource(source_);
}

ListSource& SongViewController::Source() { return *source_; }

void SongViewController::PlaySong(const std::shared_ptr<Song>& song) {
  // Playing first ends any search, then queues the song with its artist and album ids.
  SearchEnded();
  AppState::PlaySongs(song, song->ArtistId, song->AlbumId, true);
}

void SongViewController::FilterSearch(const std::string& text) {
  // The song list and the lowered query are captured by value, so the filter works on a snapshot.
  // Only titles are matched: searching "rock" keeps a song titled "Jailhouse Rock".
  RunSearch<Song>(source_, [songs = AppState::AllSongs(), query = SearchText::Lowered(text)] {
    SongList found;
    for (const auto& song : songs) {
      if (SearchText::Contains(SearchText::Lowered(song->Title), query)) found.push_back(song);
    }
    return found;
  });
}

SongViewController::Source::Source(SongViewController& controller)
    : SectionedListSource<Song>(controller, std::string(kCellId), [] { return AppState::SongSections(); }),
      controller_(controller) {}

void SongViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Song>& song) {
  ShowSongInCell(cell, *song);
}

void SongViewController::Source::Open(const std::shared_ptr<Song>& song) { controller_.PlaySong(song); }


void SongViewController::Source::ShowPopUp(UIKit::NSIndexPath path, const std::shared_ptr<Song>& song) {
  // The pop-up shows the song as offline when it is downloaded or only marked for offline use.
  controller_.ShowRowPopUp<SongViewController>(path, song, song->IsDownloaded || song->AvailableOffline);
}

void SongViewController::PopUpAction(const std::shared_ptr<Song>& song, int index) {
  switch (index) {
    case PopUpView::PlayNext:
      AppState::PlayNext(song);
      break;
    case PopUpView::AddToPlaylist:
      PickPlaylistFor(
          [song](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddSongsToPlaylist(playlist, SongList{song}, std::move(done));
          },
          ScreenTexts::SongAddFailed);
      break;
    case PopUpView::NewPlaylist:
      // The last argument names the list this edit rebuilds: PlaylistsList here, and SongsList for
      // the removal below.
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
    // Any other index does nothing here.
    default:
      break;
  }
}

// The flags change here, so the row's colour follows at once; the worker
// writes the row and queues the download or deletes the copy.
void SongViewController::OfflineSwitched(const std::shared_ptr<Song>& song, bool on, UIKit::NSIndexPath path) {
  // Switching on only reads IsDownloaded. Switching off clears it atomically and keeps the old
  // value, so the worker learns whether there is a copy to delete.
  const bool wasDownloaded = on ? song->IsDownloaded.load() : song->IsDownloaded.exchange(false);
  song->AvailableOffline = on;
  OfflineSwitchWorker::Shared().QueueSong(song, on, wasDownloaded);
  // The row at path is reloaded only if it still shows this song; if the list has changed, the
  // whole table reloads.
  if (source_->ItemAt(path) == song) {
    TableView()->ReloadRowsAtIndexPaths({path}, UIKit::UITableViewRowAnimation::None);
  } else {
    TableView()->ReloadData();
  }
}

}  // namespace Melodeck
