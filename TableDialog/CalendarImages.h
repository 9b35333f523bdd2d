#pragma once
// The month calendar's pictures, drawn by this code at the main screen's
// scale on first use per scale: the header background, the shadow under the
// grid, the two month arrows and the four day tiles. Main thread only.

#include "Platform/UIKit/UIImage.h"

namespace TableDialog {

enum class CalendarTile { Normal, Today, Selected, TodaySelected };

class CalendarImages {
 public:
  static constexpr UIKit::CGSize kTileSize{47, 45};
  static constexpr UIKit::CGSize kArrowSize{44, 42};
  static constexpr UIKit::CGSize kHeaderSize{320, 44};
  static constexpr UIKit::CGSize kShadowSize{320, 176};

  static UIKit::UIImagePtr Header();
  static UIKit::UIImagePtr Shadow();
  // The arrow to the previous month (pointing left) or the next (right).
  static UIKit::UIImagePtr Arrow(bool next);
  static UIKit::UIImagePtr Tile(CalendarTile tile);
};

}  // namespace TableDialog
