/*
 * Reads a table's contents the way the table itself would, by asking its data source for every
 * cell and section title. Off-screen rows therefore count as well. ShownTexts flattens the result
 * into one list in section order.
 */
#include "tests/support/ShownRows.h"

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace MelodeckTest {

ShownRows Shown(UIKit::UITableView& table) {
  ShownRows shown;
  const auto source = table.DataSource();
  for (int section = 0; section < table.NumberOfSections(); ++section) {
    std::vector<std::string> rows;
    for (int row = 0; row < table.NumberOfRowsInSection(section); ++row) {
      rows.push_back(source->CellForRowAtIndexPath(table, {section, row})->TextLabel()->Text());
    }
    // A section whose data source gives no title is recorded as "?".
    shown.emplace_back(source->TitleForHeaderInSection(table, section).value_or("?"), rows);
  }
  return shown;
}

std::vector<std::string> ShownTexts(UIKit::UITableView& table) {
  std::vector<std::string> texts;
  for (auto& [title, rows] : Shown(table)) texts.insert(texts.end(), rows.begin(), rows.end());
  return texts;
}

}  // namespace MelodeckTest
