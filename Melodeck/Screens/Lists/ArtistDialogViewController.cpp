/*
 * Behaviour of the artists tab. The constructor builds the table, whose Source reads the artist
 * sections snapshot, fills each cell with the artist's name and opens the artist's albums on a
 * tap. The song pop-up's buttons map to playing the artist's songs, adding them to a picked
 * playlist, or a confirmed removal. Its offline switch queues offline work for every song of the
 * artist.
 */
#include "Melodeck/Screens/Lists/ArtistDialogViewController.h"

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/LibraryScreenFactory.h"
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SongViewController.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

ArtistDialogViewController::ArtistDialogViewController()
    : RecordListScreen(Tab::Artists, std::string(ScreenTexts::ArtistsTitle)) {
  // Must come last in the constructor: SetupTable makes the Source, which calls back into this
  // screen.
  SetupTable();
}

ArtistDialogViewController::~ArtistDialogViewController() = default;

void ArtistDialogViewController::OpenArtist(const std::shared_ptr<Artist>& artist) {
  // Ending the search first clears the text and makes any running filter stale, so a late result
  // cannot repaint this list while the album screen is shown.
  SearchEnded();
  PushOrPresent(LibraryScreenFactory::ArtistAlbums(artist));
}

ArtistDialogViewController::Source::Source(ArtistDialogViewController& controller)
    : RowSource(controller, SongViewController::kCellId, [] { return AppState::ArtistSections(); }) {}

void ArtistDialogViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell,
                                                       const std::shared_ptr<Artist>& artist) {
  cell.TextLabel()->SetText(artist->Name);
  // The cell id is shared with the song screen; the detail is emptied so no earlier text stays on
  // an artist row.
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText("");
}

void ArtistDialogViewController::PopUpAction(const std::shared_ptr<Artist>& artist, int index) {
  switch (index) {
    case PopUpView::Play:
      PlayQueue::Shared().PlaySongs(nullptr, artist->Id, SongLists::kAllAlbums, false);
      break;
    case PopUpView::AddToPlaylist:
      PickPlaylistFor(
          [artist](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddArtistToPlaylist(playlist, *artist, std::move(done));
          },
          ScreenTexts::ArtistAddFailed);
      break;
    case PopUpView::Remove:
      ConfirmRemoval(
          ScreenTexts::ConfirmRemoveArtist,
          [artist](MusicServiceBase& account, MusicServiceBase::DoneCallback done) {
            account.RemoveArtistSongs(*artist, std::move(done));
          },
          ScreenTexts::ArtistRemoveFailed, ArtistsList | AlbumsList | GenresList | SongsList);
      break;
    default:
      break;
  }
}

void ArtistDialogViewController::OfflineSwitched(const std::shared_ptr<Artist>& artist, bool on, UIKit::NSIndexPath) {
  // The switch applies to the group of songs whose ArtistId column matches this artist; the index
  // path is not used.
  OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*artist, on, "ArtistId", &Song::ArtistId));
}

}  // namespace Melodeck
