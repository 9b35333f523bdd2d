/*
 * Prints edge insets as {top, left, bottom, right}, the same order the constructor takes them in.
 */
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets) {
  return out << '{' << insets.Top << ", " << insets.Left << ", " << insets.Bottom << ", " << insets.Right << '}';
}

}  // namespace UIKit
