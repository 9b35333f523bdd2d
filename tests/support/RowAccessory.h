#pragma once
// Taps the accessory button of a table row as a person does: scrolls the
// row showing `text` into view, then taps the button beside its text.
// Main thread.

#include <string_view>

#include "Platform/UIKit/UITableView.h"
#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {

// False when no visible row showing `text` has an accessory button.
bool TapRowAccessory(UIKitDriver& ui, UIKit::UITableView& table, std::string_view text);

}  // namespace MelodeckTest
