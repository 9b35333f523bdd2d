/*
 * Runs the genres tab: a sectioned list built from the app state's genre sections, one row per
 * genre showing only its name. OpenGenre ends any search before pushing that genre's song screen.
 * A row's pop-up either plays the genre or adds it to a picked playlist, and its offline switch
 * queues one change for every song with that genre's id. The search lowercases both the text and
 * each name and keeps the genres whose name contains the text.
 */
#include "Melodeck/Screens/GenreViewController.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/LibraryScreenFactory.h"
#include "Melodeck/Screens/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUpView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

GenreViewController::GenreViewController() : BaseViewController(Tab::Genres, std::string(ScreenTexts::GenresTitle)) {
  SetupTable();
}

GenreViewController::~GenreViewController() = default;

void GenreViewController::SetupTable() {
  BaseViewController::SetupTable();
  // The source is made here, after the base table exists, and the table is pointed at it; Source()
  // dereferences it, so it must not be called before SetupTable.
  source_ = std::make_shared<class Source>(*this);
  TableView()->SetSource(source_);
}

ListSource& GenreViewController::Source() { return *source_; }

void GenreViewController::OpenGenre(const std::shared_ptr<Genre>& genre) {
  SearchEnded();
  PushOrPresent(LibraryScreenFactory::GenreSongs(TabIndex(), genre));
}

void GenreViewController::FilterSearch(const std::string& text) {
  // The sections and the lowered query are captured by value, so the search runs on a snapshot
  // taken when it starts.
  RunSearch<Genre>(source_, [sections = AppState::GenreSections(), query = SearchText::Lowered(text)] {
    return MembersWhere(sections,
                        [&](const Genre& genre) { return SearchText::Contains(SearchText::Lowered(genre.Name), query); });
  });
}

GenreViewController::Source::Source(GenreViewController& controller)
    : SectionedListSource<Genre>(controller, std::string(kCellId), [] { return AppState::GenreSections(); }),
      controller_(controller) {}

void GenreViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Genre>& genre) {
  cell.TextLabel()->SetText(genre->Name);
  // The detail label, when the cell style has one, is emptied so only the name shows.
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText("");
}


void GenreViewController::Source::ShowPopUp(UIKit::NSIndexPath path, const std::shared_ptr<Genre>& genre) {
  controller_.ShowRowPopUp<GenreViewController>(path, genre, genre->AvailableOffline);
}

void GenreViewController::PopUpAction(const std::shared_ptr<Genre>& genre, int index) {
  switch (index) {
    case PopUpView::Play:
      AppState::PlayGenre(nullptr, genre->Id);
      break;
    case PopUpView::AddToPlaylist:
      PickPlaylistFor(
          [genre](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
            account.AddGenreToPlaylist(playlist, *genre, std::move(done));
          },
          ScreenTexts::GenreAddFailed);
      break;
    default:
      break;
  }
}

void GenreViewController::OfflineSwitched(const std::shared_ptr<Genre>& genre, bool on, UIKit::NSIndexPath) {
  // Queues one group change on the shared offline worker for the songs whose GenreId column
  // matches this genre; the row path is not used.
  OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*genre, on, "GenreId", &Song::GenreId));
}

}  // namespace Melodeck
