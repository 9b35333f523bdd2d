#pragma once
// The table-dialog toolkit's small shared helpers: the date of a list never
// updated, images compiled into the toolkit, date conversions and a
// two-line text icon.

#include <string_view>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIImage.h"

namespace TableDialog {

class DialogUtilities {
 public:
  // The earliest date (tick 0): a list never updated.
  static constexpr Foundation::DateTime ZeroDate() noexcept { return Foundation::DateTime(); }

  // The image compiled in under `name` (the "@2x" variant on a double-density
  // screen), or nullptr when there is none. Main thread.
  static UIKit::UIImagePtr ImageFromResource(std::string_view name);

  // A UTC date of the platform layer expressed in local time.
  static Foundation::DateTime ToLocalDateTime(Foundation::DateTime date);
  // A date as the platform layer keeps it: the program's dates already are.
  static Foundation::DateTime ToNSDate(Foundation::DateTime date) noexcept { return date; }

  // A 57 x 57 pixel icon: `background` over the whole square, `top` in small
  // white type centred near the top and `bottom` in large black type centred
  // near the bottom. Any thread.
  static UIKit::UIImagePtr MakeTextIcon(const UIKit::UIImagePtr& background, std::string_view top,
                                        std::string_view bottom);
};

}  // namespace TableDialog
