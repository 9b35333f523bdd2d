#pragma once
// The background every bar draws (toolbars, navigation bars, search bars):
// a vertical gradient by bar style (blue-grey by default, black for the
// black styles) or from a tint colour, see-through for the translucent
// styles, with a dark hairline along one edge.

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIToolbar.h"

namespace UIKit {

enum class UIBarEdge { Top, Bottom };

void DrawBarBackground(CoreGraphics::CGContext& context, const CGRect& rect, UIBarStyle style, const UIColorPtr& tint,
                       bool translucent, UIBarEdge hairline);

}  // namespace UIKit
