/*
 * Artists tab screen. It shows a sectioned list of artists from the cached artist sections and
 * opens an artist's albums on selection. Searching keeps the artists whose lowered name or name
 * key contains the lowered text.
 */
#include "Melodeck/Screens/ArtistDialogViewController.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/LibraryScreenFactory.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "Melodeck/Screens/SongViewController.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

ArtistDialogViewController::ArtistDialogViewController()
    : BaseViewController(Tab::Artists, std::string(ScreenTexts::ArtistsTitle)) {
  SetupTable();
}

ArtistDialogViewController::~ArtistDialogViewController() = default;

void ArtistDialogViewController::SetupTable() {
  BaseViewController::SetupTable();
  // The source is made after the base setup and kept in source_, which both Source() and the table
  // use.
  source_ = std::make_shared<class Source>(*this);
  TableView()->SetSource(source_);
}

// Dereferences source_, so SetupTable must have run first, as the constructor ensures.
ListSource& ArtistDialogViewController::Source() { return *source_; }

void ArtistDialogViewController::OpenArtist(const std::shared_ptr<Artist>& artist) {
  SearchEnded();
  PushOrPresent(LibraryScreenFactory::ArtistAlbums(artist));
}

// Both the name and the key are lowered: the key as stored may have capitals.
void ArtistDialogViewController::FilterSearch(const std::string& text) {
  // The sections and the lowered query are copied into the lambda now, so a later rebuild does not
  // change what this search reads.
  RunSearch<Artist>(source_, [sections = AppState::ArtistSections(), query = SearchText::Lowered(text)] {
    return MembersWhere(sections, [&](const Artist& artist) {
      return SearchText::Contains(SearchText::Lowered(artist.Name), query) ||
             SearchText::Contains(SearchText::Lowered(artist.NameKey), query);
    });
  });
}

ArtistDialogViewController::Source::Source(ArtistDialogViewController& controller)
    : SectionedListSource<Artist>(controller, std::string(SongViewController::kCellId),
                                  [] { return AppState::ArtistSections(); }),
      controller_(controller) {}

void ArtistDialogViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell,
                                                       const std::shared_ptr<Artist>& artist) {
  cell.TextLabel()->SetText(artist->Name);
  // The detail text is set to empty so a cell carries no subtitle over from earlier use.
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText("");
}

}  // namespace Melodeck
