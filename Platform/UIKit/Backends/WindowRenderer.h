#pragma once
// Draws a window's view tree into a pixel buffer: layout first, then the
// layer tree at the given scale (pixels per point), over an opaque black
// ground as a screen would show it. The buffer is kept and reused from
// frame to frame. Main thread only.

#include <cairo.h>

#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit::Backends {

class WindowRenderer {
 public:
  // Renders `window` (laid out first) and returns the frame, owned by the
  // renderer and valid until the next call. The frame is the window's
  // bounds times `scale`, rounded up.
  cairo_surface_t* Render(UIWindow& window, CGFloat scale);
  // The same, as an image of its own.
  CoreGraphics::CGImagePtr RenderImage(UIWindow& window, CGFloat scale);

 private:
  CoreGraphics::CairoSurfacePtr frame_;
};

}  // namespace UIKit::Backends
