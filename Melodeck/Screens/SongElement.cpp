/*
 * A table row for one song, titled with the song's title and drawn by ShowSongInCell. Taps on the
 * row and on its accessory run the stored actions when they are set.
 */
#include "Melodeck/Screens/SongElement.h"

#include <string>

#include "Melodeck/Screens/SongCellContent.h"
#include "Platform/UIKit/UITableView.h"

namespace Melodeck {

SongElement::SongElement(std::shared_ptr<Melodeck::Song> song, bool flag, Action accessoryAction)
    : Element(song->Title), song_(std::move(song)), accessoryAction_(std::move(accessoryAction)), flag_(flag) {}

void SongElement::AccessoryTapped(TableDialog::DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {
  if (accessoryAction_) accessoryAction_();
}

void SongElement::Selected(TableDialog::DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {
  if (selectedAction_) selectedAction_();
}

std::shared_ptr<UIKit::UITableViewCell> SongElement::GetCell(TableDialog::DialogViewController&,
                                                             UIKit::UITableView& tableView) {
  // Cells are reused under kCellKey, and a fresh one uses the subtitle style. The accessory is
  // reset each time because a reused cell may still carry another row's accessory.
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (!cell)
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Subtitle, std::string(kCellKey));
  cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::None);
  ShowSongInCell(*cell, *song_);
  return cell;
}

}  // namespace Melodeck
