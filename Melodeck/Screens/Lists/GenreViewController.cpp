/*
 * Implements the genres tab. Rows come from the genre sections cache, and a tap ends the search
 * and pushes that genre's song list. The pop-up's Play and Add to playlist buttons and the offline
 * switch hand the genre to the play queue, the playlist picker and the offline switch worker.
 */
#include "Melodeck/Screens/Lists/GenreViewController.h"

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/LibraryScreenFactory.h"
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

GenreViewController::GenreViewController() : RecordListScreen(Tab::Genres, std::string(ScreenTexts::GenresTitle)) {
  SetupTable();
}

GenreViewController::~GenreViewController() = default;

void GenreViewController::OpenGenre(const std::shared_ptr<Genre>& genre) {
  SearchEnded();
  PushOrPresent(LibraryScreenFactory::GenreSongs(TabIndex(), genre));
}

GenreViewController::Source::Source(GenreViewController& controller)
    : RowSource(controller, kCellId, [] { return AppState::GenreSections(); }) {}

void GenreViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Genre>& genre) {
  cell.TextLabel()->SetText(genre->Name);
  // The detail label is optional, so it is checked for null. Clearing it keeps a reused cell from
  // showing text left over from another row.
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText("");
}

void GenreViewController::PopUpAction(const std::shared_ptr<Genre>& genre, int index) {
  switch (index) {
    case PopUpView::Play:
      PlayQueue::Shared().PlayGenre(nullptr, genre->Id);
      break;
    case PopUpView::AddToPlaylist:
      // The lambda holds the genre's shared_ptr, so the record stays alive until the account's
      // call runs. GenreAddFailed is the text used when adding fails.
      PickPlaylistFor(
          [genre](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddGenreToPlaylist(playlist, *genre, std::move(done));
          },
          ScreenTexts::GenreAddFailed);
      break;
    // Any other pop-up button does nothing on this screen.
    default:
      break;
  }
}

void GenreViewController::OfflineSwitched(const std::shared_ptr<Genre>& genre, bool on, UIKit::NSIndexPath) {
  // The genre's songs are the songs of AllSongs whose GenreId equals the genre's Id. The column
  // name and the member pointer must name the same column. SwitchBySongColumn sets the cached
  // genre's flag here, on the main thread, before the work is queued.
  OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*genre, on, "GenreId", &Song::GenreId));
}

}  // namespace Melodeck
