#pragma once
// What a song row shows, the same on the songs tab and in the song lists:
// the title, black once the song is downloaded and dark grey before, and the
// artist's name in the detail label when the cell has one. Main thread.

#include "Melodeck/Records/Song.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace Melodeck {

void ShowSongInCell(UIKit::UITableViewCell& cell, const Song& song);

}  // namespace Melodeck
