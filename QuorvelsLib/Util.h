#pragma once
// Static helpers of the utility toolkit: counting users of the
// network-activity indicator, and reading a named property of a described
// object (see Foundation/TypeDescription.h) for the combo box, the data
// grid and the table data source.
//
// Threads: the activity counter may be used from any thread (one lock over
// the count and the indicator). The property readers touch only the object
// they are given.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"

namespace QuorvelsLib {

class Util {
 public:
  Util() = delete;

  // Shows the indicator and counts one more user of it.
  static void TurnOnNetworkActivity();
  // Counts one user less and hides the indicator when none is left, here
  // or elsewhere in the program (the application counts every user). An
  // unmatched turn-off leaves the count at zero, so it cannot hide the
  // indicator of a later turn-on.
  static void TurnOffNetworkActivity();
  static int ActivityCount();

  // The text form of the object's first property named exactly name; empty
  // when there is no such property, the object is empty or the value is
  // none; a list gives its elements' texts joined by ", ".
  static std::string GetPropertyText(const Foundation::AnyValue& object, std::string_view name);
  // The same property's values: a list as its elements, one value as
  // itself (text is one value, not its characters); a missing property or
  // none gives one empty entry.
  static std::vector<Foundation::AnyValue> GetPropertyValues(const Foundation::AnyValue& object,
                                                             std::string_view name);
};

}  // namespace QuorvelsLib
