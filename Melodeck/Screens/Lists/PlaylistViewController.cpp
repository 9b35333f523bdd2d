/*
 * Implements the playlists tab, which also serves as a playlist picker. In pick mode the screen
 * shows no bar buttons and no detail buttons, and a tap pops the picker and hands the playlist to
 * the pick callback instead of opening its songs. Rows come from the playlists cache, wrapped as
 * one section with an empty name. The pop-up plays or removes a playlist. The offline switch
 * builds a group switch whose songs are found through the playlist's entries.
 */
#include "Melodeck/Screens/Lists/PlaylistViewController.h"

#include <unordered_map>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/LibraryScreenFactory.h"
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {
namespace {

// The playlists cache as the one section the screen shows.
Snapshot<GroupList<Playlist>> PlaylistsAsOneSection() {
  // A new section list is built on each call, so each reload shows the playlists cache as it is at
  // that moment.
  auto sections = std::make_shared<GroupList<Playlist>>();
  sections->push_back(Group<Playlist>{std::string(), *AppState::Playlists()});
  return Snapshot<GroupList<Playlist>>(std::move(sections));
}

}  // namespace

PlaylistViewController::PlaylistViewController(bool pick)
    : RecordListScreen(Tab::Playlists, std::string(ScreenTexts::PlaylistsTitle)), pickMode_(pick) {
  if (pickMode_) MarkLoaded();
  SetupTable();
}

PlaylistViewController::~PlaylistViewController() = default;

void PlaylistViewController::UpdateBarButtons() {
  if (!pickMode_) {
    BaseViewController::UpdateBarButtons();
    return;
  }
  // In pick mode both bar buttons are cleared, and the base class's buttons are never set.
  NavigationItem()->SetRightBarButtonItem(nullptr);
  NavigationItem()->SetLeftBarButtonItem(nullptr);
}

void PlaylistViewController::OpenPlaylist(const std::shared_ptr<Playlist>& playlist) {
  SearchEnded();
  if (!pickMode_) {
    PushOrPresent(LibraryScreenFactory::PlaylistSongs(TabIndex(), playlist));
    return;
  }
  // Popping may release this picker: keep it (and the callback) to the end.
  const auto keep = shared_from_this();
  const PickedCallback picked = playlistPicked_;
  PopOrDismiss(true);
  // The callback runs only after the picker has been popped, and a null callback does nothing.
  if (picked) picked(playlist);
}

PlaylistViewController::Source::Source(PlaylistViewController& controller)
    : RowSource(controller, kCellId, PlaylistsAsOneSection) {}

void PlaylistViewController::Source::ConfigureCell(UIKit::UITableViewCell& cell,
                                                   const std::shared_ptr<Playlist>& playlist) {
  // Pick mode shows no accessory. Otherwise each row has a detail disclosure button.
  cell.SetAccessoryType(Owner().PickMode() ? UIKit::UITableViewCellAccessoryType::None
                                               : UIKit::UITableViewCellAccessoryType::DetailDisclosureButton);
  cell.TextLabel()->SetText(playlist->Name);
}

void PlaylistViewController::PopUpAction(const std::shared_ptr<Playlist>& playlist, int index) {
  switch (index) {
    case PopUpView::Play:
      PlayQueue::Shared().PlayPlaylist(nullptr, *playlist);
      break;
    case PopUpView::Remove:
      // The lambda holds the playlist's shared_ptr until the account's removal call has run.
      // PlaylistRemoveFailed is the text used when removal fails.
      ConfirmRemoval(
          ScreenTexts::ConfirmRemovePlaylist,
          [playlist](MusicServiceBase& account, MusicServiceBase::DoneCallback done) {
            account.RemovePlaylist(*playlist, std::move(done));
          },
          ScreenTexts::PlaylistRemoveFailed, PlaylistsList);
      break;
    default:
      break;
  }
}

// The playlist's songs are found through its entries (by both of its
// identifiers), and then taken from AllSongs by Id, so the songs every
// screen and the download queue share get the flags.
void PlaylistViewController::OfflineSwitched(const std::shared_ptr<Playlist>& playlist, bool on, UIKit::NSIndexPath) {
  // The flag on screen is set here, on the main thread, before the switch is queued.
  playlist->AvailableOffline = on;
  GroupOfflineSwitch change;
  change.On = on;
  // The row is copied, so the worker writes the playlist as it was at the moment of the switch.
  change.WriteGroupRow = [row = *playlist](LibraryDatabase& db) { db.Update(row); };
  change.Songs = [row = *playlist](LibraryDatabase&) {
    const auto all = AppState::AllSongs();
    // The keys are views into the Ids of songs held by `all`, which lives until the lambda
    // returns. An entry's song that is missing from AllSongs falls back to the entry's own record.
    std::unordered_map<std::string_view, std::shared_ptr<Song>> byId;
    byId.reserve(all.size());
    for (const auto& song : all) byId.emplace(song->Id, song);
    SongList songs;
    for (const auto& entrySong : SongLists::OfPlaylist(row)) {
      const auto found = byId.find(entrySong->Id);
      songs.push_back(found != byId.end() ? found->second : entrySong);
    }
    return songs;
  };
  // The entries are matched by both the playlist's Id and its RemoteId. When switching off, the
  // bindings are (false, false, Id, RemoteId), in the order of `change.Ids`.
  const std::string entrySongs =
      " WHERE \"Id\" IN (SELECT \"SongId\" FROM \"PlaylistEntry\" WHERE \"PlaylistId\" = ? AND "
      "\"PlaylistRemoteId\" = ?)";
  change.SwitchedOnStatement = "UPDATE \"Song\" SET \"AvailableOffline\" = ?" + entrySongs;
  change.SwitchedOffStatement = "UPDATE \"Song\" SET \"AvailableOffline\" = ?, \"IsDownloaded\" = ?" + entrySongs;
  change.Ids = {playlist->Id, playlist->RemoteId};
  OfflineSwitchWorker::Shared().QueueGroup(std::move(change));
}

}  // namespace Melodeck
