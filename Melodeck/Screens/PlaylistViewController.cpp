/*
 * Runs the playlists list in two modes: browsing, where choosing a playlist opens its songs, and
 * picking, where choosing one closes the screen and hands the playlist to the pick callback. The
 * table's source and the search both read the playlists cache through PlaylistsAsOneSection, so a
 * search filters the same single untitled section that the table shows.
 */
#include "Melodeck/Screens/PlaylistViewController.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/LibraryScreenFactory.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {
namespace {

// The playlists cache as the one section the screen shows.
Snapshot<GroupList<Playlist>> PlaylistsAsOneSection() {
  auto sections = std::make_shared<GroupList<Playlist>>();
  // One group with an empty title holds the playlists cache; a new snapshot is built on each call,
  // so the caller sees the cache as it is at that moment.
  sections->push_back(Group<Playlist>{std::string(), *AppState::Playlists()});
  return Snapshot<GroupList<Playlist>>(std::move(sections));
}

}  // namespace

PlaylistViewController::PlaylistViewController(bool pick)
    : BaseViewController(Tab::Playlists, std::string(ScreenTexts::PlaylistsTitle)), pickMode_(pick) {
  if (pickMode_) MarkLoaded();
  SetupTable();
}

PlaylistViewController::~PlaylistViewController() = default;

void PlaylistViewController::SetupTable() {
  // Runs first so that TableView() exists for the source set below.
  BaseViewController::SetupTable();
  // The source keeps a reference to this controller, so it must not outlive it.
  source_ = std::make_shared<class Source>(*this);
  TableView()->SetSource(source_);
}

ListSource& PlaylistViewController::Source() { return *source_; }

void PlaylistViewController::UpdateBarButtons() {
  if (!pickMode_) {
    BaseViewController::UpdateBarButtons();
    return;
  }
  // A picker shows no bar buttons on either side.
  NavigationItem()->SetRightBarButtonItem(nullptr);
  NavigationItem()->SetLeftBarButtonItem(nullptr);
}

void PlaylistViewController::OpenPlaylist(const std::shared_ptr<Playlist>& playlist) {
  // Search ends before either path leaves the screen.
  SearchEnded();
  if (!pickMode_) {
    PushOrPresent(LibraryScreenFactory::PlaylistSongs(TabIndex(), playlist));
    return;
  }
  // Popping may release this picker: keep it (and the callback) to the end.
  const auto keep = shared_from_this();
  const PickedCallback picked = playlistPicked_;
  PopOrDismiss(true);
  // With no callback set, the picker only closes.
  if (picked) picked(playlist);
}

void PlaylistViewController::FilterSearch(const std::string& text) {
  // The sections and the lowered query are captured when the search starts, and each playlist name
  // is lowered before the Contains test, so matching ignores case as far as Lowered does.
  RunSearch<Playlist>(source_, [sections = PlaylistsAsOneSection(), query = SearchText::Lowered(text)] {
    return MembersWhere(sections, [&](const Playlist& playlist) {
      return SearchText::Contains(SearchText::Lowered(playlist.Name), query);
    });
  });
}

PlaylistViewController::Source::Source(PlaylistViewController& controller)
    : SectionedListSource<Playlist>(controller, std::string(kCellId), PlaylistsAsOneSection), controller_(controller) {}

void PlaylistViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell,
                                                   const std::shared_ptr<Playlist>& playlist) {
  // A picker hides the detail button, so a row only selects; a browsing row shows it.
  cell.SetAccessoryType(controller_.PickMode() ? UIKit::UITableViewCellAccessoryType::None
                                               : UIKit::UITableViewCellAccessoryType::DetailDisclosureButton);
  cell.TextLabel()->SetText(playlist->Name);
}

}  // namespace Melodeck
