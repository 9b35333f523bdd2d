#pragma once
// Draws a window's view tree into a pixel buffer: layout first, then the
// layer tree at the given scale (pixels per point), over an opaque black
// ground as a screen would show it.
//
// The buffer is kept from frame to frame and only what changed is drawn
// again: the renderer keeps the signature of the tree it last drew
// (LayerTreeSignature), and each frame redraws, clipped, only the pixels of
// layers whose signature changed, their old place and their new (also of
// layers added, removed or moved to other ancestors). When nothing in any
// layer changed it does no pixel work at all. A new window, size or scale,
// layers kept drawn in another order, running animations or a change made
// while drawing redraw everything, so a frame always equals a full render of
// the tree as it is now. Under a layer that keeps its
// backdrop the renderer keeps the finished pixels, so a box only that layer
// changed is a copy of them with the layer painted over (LayerBackdrop).
//
// Main thread only, as layers are. The kept buffer lives as long as the
// renderer (a new size replaces it).

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/CoreGraphics/ExactBoxRedraw.h"
#include "Platform/CoreGraphics/LayerBackdrop.h"
#include "Platform/CoreGraphics/LayerTreeSignature.h"
#include "Platform/CoreGraphics/PixelDamage.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit::Backends {

class WindowRenderer {
 public:
  // The longest frame side, in pixels.
  static constexpr int kLargestSide = 8192;

  // Renders `window` (laid out first) and returns the frame, owned by the
  // renderer and valid until the next call. The frame is the window's
  // bounds times `scale`, rounded up, each side at least 1 pixel (also when
  // the size or the scale is no number) and at most kLargestSide (the
  // window's top left part then).
  cairo_surface_t* Render(UIWindow& window, CGFloat scale);
  // The same, drawing into `target` (an ARGB32 or RGB24 image surface of the
  // frame's size, which the caller keeps alive and unchanged between
  // calls, e.g. over the window's own pixels) instead of a buffer of the
  // renderer's own; the first call with a new target draws it whole. A
  // target of another size is not used (the renderer's own buffer is).
  // Returns the frame drawn.
  cairo_surface_t* RenderInto(UIWindow& window, CGFloat scale, cairo_surface_t* target);
  // The same, as an image of its own.
  CoreGraphics::CGImagePtr RenderImage(UIWindow& window, CGFloat scale);
  // Renders as Render does and writes the frame itself (no copy is made) to
  // a PNG at `path`; false when it cannot be written.
  bool RenderToPng(UIWindow& window, CGFloat scale, const std::filesystem::path& path);
  // The pixels the last Render drew again (empty: none).
  const CoreGraphics::PixelDamage& LastDamage() const noexcept { return damage_; }
  // How many of those boxes were composited over a kept backdrop.
  int LastComposited() const noexcept { return composited_; }

 private:
  void Draw(UIWindow& window, CGFloat scale, const cairo_rectangle_int_t& rect);

  CoreGraphics::CairoSurfacePtr frame_;
  // The caller's target the last frame was drawn into (frame_ then holds a
  // reference to it); null when frame_ is the renderer's own.
  cairo_surface_t* lastTarget_ = nullptr;
  CoreGraphics::ExactBoxRedraw redraw_;
  CoreGraphics::PixelDamage damage_{0, 0};
  QuartzCore::LayerBackdrop backdrop_;
  // This frame's pixels that opaque backgrounds paint over whole.
  CoreGraphics::CairoRegionPtr opaque_;
  int composited_ = 0;
  // What the kept frame shows; empty when it must be drawn whole.
  std::optional<QuartzCore::LayerTreeSignature> drawn_;
  const QuartzCore::CALayer* drawnRoot_ = nullptr;
  CGRect drawnBounds_;
  CGFloat drawnScale_ = 0;
  std::uint64_t drawnGeneration_ = 0;
};

}  // namespace UIKit::Backends
