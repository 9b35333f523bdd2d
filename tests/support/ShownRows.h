#pragma once
// What a table shows, read through its data source as the table itself
// does: each section's title (or "?") with its rows' main texts. Main thread.

#include <string>
#include <utility>
#include <vector>

#include "Platform/UIKit/UITableView.h"

namespace MelodeckTest {

using ShownRows = std::vector<std::pair<std::string, std::vector<std::string>>>;
ShownRows Shown(UIKit::UITableView& table);

// The rows' main texts of every section, in order.
std::vector<std::string> ShownTexts(UIKit::UITableView& table);

}  // namespace MelodeckTest
