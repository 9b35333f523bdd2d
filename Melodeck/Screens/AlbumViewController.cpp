/*
 * Albums tab screen. It shows a fixed-height table of album rows fed from the cached album
 * sections, and opens an album's songs on selection. It handles pop-up choices (play, add to
 * playlist, remove) and offline switches through shared services.
 */
#include "Melodeck/Screens/AlbumViewController.h"

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/AlbumCell.h"
#include "Melodeck/Screens/LibraryScreenFactory.h"
#include "Melodeck/Screens/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUpView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

AlbumViewController::AlbumViewController() : RecordListScreen(Tab::Albums, std::string(ScreenTexts::AlbumsTitle)) {
  // Every row is as high: the table needs no height per row.
  TableView()->SetRowHeight(kRowHeight);
  SetupTable();
}

AlbumViewController::~AlbumViewController() = default;

void AlbumViewController::OpenAlbum(const std::shared_ptr<Album>& album) {
  SearchEnded();
  // The search ends before the push: its text, results and filter are cleared, so the list shows
  // unfiltered on return.
  PushOrPresent(LibraryScreenFactory::AlbumSongs(TabIndex(), album));
}

AlbumViewController::Source::Source(AlbumViewController& controller)
    : RowSource(controller, kCellId, [] { return AppState::AlbumSections(); }) {}

std::shared_ptr<UIKit::UITableViewCell> AlbumViewController::Source::MakeCell() {
  return UIKit::MakeView<AlbumCell>(CellId());
}

void AlbumViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Album>& album) {
  // A cell that is not an AlbumCell still gets the title, and the artist when it has a detail
  // label (DetailTextLabel can be null).
  if (auto* albumCell = dynamic_cast<AlbumCell*>(&cell)) {
    albumCell->UpdateCell(*album);
  } else {
    cell.TextLabel()->SetText(album->Title);
    if (const auto& detail = cell.DetailTextLabel()) detail->SetText(album->ArtistName);
  }
}

void AlbumViewController::PopUpAction(const std::shared_ptr<Album>& album, int index) {
  switch (index) {
    case PopUpView::Play:
      // Plays the album's songs, chosen by the album's artist id and album id.
      PlayQueue::Shared().PlaySongs(nullptr, album->ArtistId, album->Id, false);
      break;
    case PopUpView::AddToPlaylist:
      PickPlaylistFor(
          [album](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddAlbumToPlaylist(playlist, *album, std::move(done));
          },
          ScreenTexts::AlbumAddFailed);
      break;
    case PopUpView::Remove:
      ConfirmRemoval(
          ScreenTexts::ConfirmRemoveAlbum,
          [album](MusicServiceBase& account, MusicServiceBase::DoneCallback done) {
            account.RemoveAlbumSongs(*album, std::move(done));
          },
          ScreenTexts::AlbumRemoveFailed, ArtistsList | AlbumsList | GenresList | SongsList);
      break;
    default:
      break;
  }
}

void AlbumViewController::OfflineSwitched(const std::shared_ptr<Album>& album, bool on, UIKit::NSIndexPath) {
  // Queues a single group that switches every song whose AlbumId column equals this album's id.
  OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*album, on, "AlbumId", &Song::AlbumId));
}

}  // namespace Melodeck
