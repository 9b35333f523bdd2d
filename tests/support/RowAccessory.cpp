/*
 * Finds the row through the data source's texts, which include off-screen rows. It scrolls that
 * row into view so that its cell exists, then looks through the visible cells for one whose label
 * shows the text and taps the first UIButton among its subviews.
 */
#include "tests/support/RowAccessory.h"

#include <algorithm>
#include <memory>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "tests/support/ShownRows.h"

namespace MelodeckTest {

bool TapRowAccessory(UIKitDriver& ui, UIKit::UITableView& table, std::string_view text) {
  const ShownRows shown = Shown(table);
  for (int section = 0; section < static_cast<int>(shown.size()); ++section) {
    const auto& rows = shown[section].second;
    // Only the first section that holds the text is scrolled to. A duplicate text in a later
    // section is ignored here.
    const auto found = std::find(rows.begin(), rows.end(), text);
    if (found == rows.end()) continue;
    table.ScrollToRowAtIndexPath({section, static_cast<int>(found - rows.begin())},
                                 UIKit::UITableViewScrollPosition::Middle, false);
    ui.Settle();
    break;
  }
  // This search runs even if the text was never found above. Cells that were already visible can
  // still match, and if none does the function answers false.
  for (const auto& cell : table.VisibleCells()) {
    if (cell->TextLabel()->Text() != text) continue;
    for (const auto& view : cell->Subviews()) {
      if (std::dynamic_pointer_cast<UIKit::UIButton>(view)) {
        ui.Tap(*view);
        ui.Settle();
        return true;
      }
    }
  }
  return false;
}

}  // namespace MelodeckTest
