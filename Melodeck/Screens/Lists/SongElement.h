#pragma once
// One song row of a song list: the song's title over its artist (the songs
// tab's look, SongCellContent), no accessory. A tap runs SelectedAction and
// an accessory tap AccessoryAction, each when set. Main thread only, like
// every element.

#include <functional>
#include <memory>
#include <string_view>

#include "Melodeck/Records/Song.h"
#include "TableDialog/Element.h"

namespace Melodeck {

class SongElement : public TableDialog::Element {
 public:
  using Action = std::function<void()>;

  static constexpr std::string_view kCellKey = "Melodeck.SongElement";

  // The creator then sets SelectedAction. `flag` is only kept.
  SongElement(std::shared_ptr<Song> song, bool flag, Action accessoryAction);

  // (Song() would hide the type inside the class.)
  const std::shared_ptr<Melodeck::Song>& GetSong() const noexcept { return song_; }
  bool Flag() const noexcept { return flag_; }
  void SetSelectedAction(Action action) { selectedAction_ = std::move(action); }

  void AccessoryTapped(TableDialog::DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) override;
  void Selected(TableDialog::DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) override;
  // A reused or new Subtitle cell.
  std::shared_ptr<UIKit::UITableViewCell> GetCell(TableDialog::DialogViewController& dialog,
                                                  UIKit::UITableView& tableView) override;

 private:
  std::shared_ptr<Melodeck::Song> song_;
  Action accessoryAction_;
  Action selectedAction_;
  bool flag_;
};

}  // namespace Melodeck
