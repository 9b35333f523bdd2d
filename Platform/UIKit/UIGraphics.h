#pragma once
// Stands in for the platform's current-drawing-context stack and image
// contexts. A view's DrawRect runs with its context pushed; an image
// context draws into a new bitmap in points, top-left origin, at a scale.
// Main thread only (the stack is the main thread's).

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UIGeometry.h"
#include "Platform/UIKit/UIImage.h"

namespace UIKit {

// The context drawing goes to now, or nullptr outside any drawing.
CoreGraphics::CGContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CoreGraphics::CGContext& context);
void UIGraphicsPopContext();

// Pushes a new transparent bitmap context of `size` points at `scale`
// pixels per point (0: the main screen's scale). `opaque` is accepted for
// the platform's signature; the bitmap always keeps alpha.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// The same at scale 1.
void UIGraphicsBeginImageContext(CGSize size);
// What the innermost image context holds now, or nullptr when the current
// context is not an image context.
UIImagePtr UIGraphicsGetImageFromCurrentImageContext();
// Pops the innermost image context.
void UIGraphicsEndImageContext();

}  // namespace UIKit
