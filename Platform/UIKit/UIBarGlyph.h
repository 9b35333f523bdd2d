#pragma once
// Draws the picture of a system bar item (play, pause, add, search, ...)
// filled or stroked in the context's current colours, centred in `box`.
// Items that show a word (done, edit, ...) and spaces draw nothing.

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UIBarButtonItem.h"

namespace UIKit {

// Whether the item is drawn as a picture rather than a word.
bool HasBarGlyph(UIBarButtonSystemItem item);
void DrawBarGlyph(CoreGraphics::CGContext& context, UIBarButtonSystemItem item, const CGRect& box);

}  // namespace UIKit
