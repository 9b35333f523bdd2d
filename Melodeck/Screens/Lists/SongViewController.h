#pragma once
// The songs tab, the whole library (SonglistViewController is the list of
// one album, genre or playlist): every song by section key with a section
// index; a tap plays the whole library from that song. The search finds the
// songs of AllSongs whose title contains the text (SearchText's matching),
// in AllSongs' order. Main thread only, like its base.

#include <memory>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Screens/Lists/RecordListScreen.h"

namespace Melodeck {

class SongViewController : public RecordListScreen<SongViewController, Song> {
 public:
  // The cell reuse identifier (shared with the artists screen).
  static constexpr std::string_view kCellId = "ListCellId";

  class Source;

  SongViewController();
  ~SongViewController() override;

  // Ends the search, then plays the library from `song`.
  void PlaySong(const std::shared_ptr<Song>& song);

  // The song pop-up's button `index` and its switch for `song`.
  void PopUpAction(const std::shared_ptr<Song>& song, int index);
  void OfflineSwitched(const std::shared_ptr<Song>& song, bool on, UIKit::NSIndexPath path);

  // What the search looks in.
  static Snapshot<SongList> SearchedList() { return AppState::AllSongs(); }
  static std::vector<std::string_view> SearchedNames(const Song& song) { return {song.Title}; }
};

class SongViewController::Source : public RowSource {
 public:
  explicit Source(SongViewController& controller);

  std::optional<std::string> TitleForFooterInSection(UIKit::UITableView&, int) override { return std::string(); }

 protected:
  void ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Song>& song) override;
  void Open(const std::shared_ptr<Song>& song) override { Owner().PlaySong(song); }
  // A downloaded song counts as offline.
  bool OfflineState(const Song& song) const override { return song.IsDownloaded || song.AvailableOffline; }
};

}  // namespace Melodeck
