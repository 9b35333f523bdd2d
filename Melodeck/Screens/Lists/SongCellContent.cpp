/*
 * Fills a song row's labels from the song record; the title colour depends only on IsDownloaded.
 */
#include "Melodeck/Screens/Lists/SongCellContent.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

void ShowSongInCell(UIKit::UITableViewCell& cell, const Song& song) {
  cell.TextLabel()->SetText(song.Title);
  cell.TextLabel()->SetTextColor(song.IsDownloaded ? UIKit::UIColor::BlackColor() : UIKit::UIColor::DarkGrayColor());
  // Cells without a detail label skip the artist rather than failing.
  if (const auto& detail = cell.DetailTextLabel()) detail->SetText(song.ArtistName.ToString());
}

}  // namespace Melodeck
