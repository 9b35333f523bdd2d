#pragma once
// The albums tab: the titled albums by section key with a section index,
// each row an AlbumCell (art, title, artist) 75 points high; a tap opens the
// album's songs. The search finds the albums whose title contains the text
// (SearchText's matching), in list order. Main thread only, like its base.

#include <memory>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Screens/Lists/RecordListScreen.h"

namespace Melodeck {

class AlbumViewController : public RecordListScreen<AlbumViewController, Album> {
 public:
  static constexpr std::string_view kCellId = "AlbumRow";
  static constexpr UIKit::CGFloat kRowHeight = 75;

  class Source;

  AlbumViewController();
  ~AlbumViewController() override;

  // Ends the search, then opens the album's songs.
  void OpenAlbum(const std::shared_ptr<Album>& album);

  // The song pop-up's button `index` and its switch for `album`.
  void PopUpAction(const std::shared_ptr<Album>& album, int index);
  void OfflineSwitched(const std::shared_ptr<Album>& album, bool on, UIKit::NSIndexPath path);

  // What the search looks in.
  static Snapshot<GroupList<Album>> SearchedList() { return AppState::AlbumSections(); }
  static std::vector<std::string_view> SearchedNames(const Album& album) { return {album.Title}; }
  bool CanBecomeFirstResponder() const override { return true; }
};

class AlbumViewController::Source : public RowSource {
 public:
  explicit Source(AlbumViewController& controller);

  std::optional<std::string> TitleForFooterInSection(UIKit::UITableView&, int) override { return std::string(); }

 protected:
  std::shared_ptr<UIKit::UITableViewCell> MakeCell() override;
  void ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Album>& album) override;
  void Open(const std::shared_ptr<Album>& album) override { Owner().OpenAlbum(album); }
};

}  // namespace Melodeck
