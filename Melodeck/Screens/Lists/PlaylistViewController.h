#pragma once
// The playlists tab: every playlist in one section without an index; a tap
// opens the playlist's songs. The same screen is the playlist picker of the
// add-to-playlist actions: in pick mode the rows have no accessory, the bar
// has no buttons of its own (the back button stays), the first-load header
// never shows, and a tapped playlist closes the picker and goes to
// PlaylistPicked (going back reports nothing). The search finds the
// playlists whose name contains the text (SearchText's matching), in list
// order. Main thread only, like its base.

#include <functional>
#include <memory>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Screens/Lists/RecordListScreen.h"

namespace Melodeck {

class PlaylistViewController : public RecordListScreen<PlaylistViewController, Playlist> {
 public:
  static constexpr std::string_view kCellId = "PlaylistCell";
  using PickedCallback = std::function<void(const std::shared_ptr<Playlist>& playlist)>;

  class Source;

  // `pick`: a picker (see above).
  explicit PlaylistViewController(bool pick = false);
  ~PlaylistViewController() override;

  bool PickMode() const noexcept { return pickMode_; }
  // Called with the tapped playlist in pick mode (after the picker closed).
  void SetPlaylistPicked(PickedCallback picked) { playlistPicked_ = std::move(picked); }

  // Ends the search; a picker closes and reports the playlist, the tab opens
  // the playlist's songs.
  void OpenPlaylist(const std::shared_ptr<Playlist>& playlist);

  // The song pop-up's button `index` and its switch for `playlist`.
  void PopUpAction(const std::shared_ptr<Playlist>& playlist, int index);
  void OfflineSwitched(const std::shared_ptr<Playlist>& playlist, bool on, UIKit::NSIndexPath path);

  // What the search looks in.
  static Snapshot<PlaylistList> SearchedList() { return AppState::Playlists(); }
  static std::vector<std::string_view> SearchedNames(const Playlist& playlist) { return {playlist.Name}; }
  bool CanBecomeFirstResponder() const override { return true; }

 protected:
  void UpdateBarButtons() override;

 private:
  PickedCallback playlistPicked_;
  bool pickMode_;
};

class PlaylistViewController::Source : public RowSource {
 public:
  explicit Source(PlaylistViewController& controller);

  // One untitled section without an index, searching or not.
  std::optional<std::string> TitleForHeaderInSection(UIKit::UITableView&, int) override { return std::string(); }
  std::vector<std::string> SectionIndexTitles(UIKit::UITableView&) override { return {}; }

 protected:
  void ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Playlist>& playlist) override;
  void Open(const std::shared_ptr<Playlist>& playlist) override { Owner().OpenPlaylist(playlist); }
};

}  // namespace Melodeck
