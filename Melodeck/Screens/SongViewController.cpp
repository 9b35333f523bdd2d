#include "Melodeck/Screens/SongViewController.h"

#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

SongViewController::SongViewController() : BaseViewController(Tab::Songs, std::string(ScreenTexts::SongsTitle)) {
  SetupTable();
}

SongViewController::~SongViewController() = default;

void SongViewController::SetupTable() {
  BaseViewController::SetupTable();
  source_ = std::make_shared<class Source>(*this);
  TableView()->SetSource(source_);
}

ListSource& SongViewController::Source() { return *source_; }

void SongViewController::PlaySong(const std::shared_ptr<Song>& song) {
  SearchEnded();
  AppState::PlaySongs(song, song->ArtistId, song->AlbumId, true);
}

void SongViewController::FilterSearch(const std::string& text) {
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
  cell.TextLabel()->SetText(song->Title);
  cell.TextLabel()->SetTextColor(song->IsDownloaded ? UIKit::UIColor::BlackColor() : UIKit::UIColor::DarkGrayColor());
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText(song->ArtistName);
}

void SongViewController::Source::Open(const std::shared_ptr<Song>& song) { controller_.PlaySong(song); }

}  // namespace Melodeck
