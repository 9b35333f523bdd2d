#pragma once
// The finished pixels under one layer of a window's tree, kept by the window
// renderer so that a box only that layer changed is redrawn as a copy of
// them with the layer painted over, not as everything beneath drawn again.
//
// The layer is the first in drawing order that asks for it
// (CALayer::SetKeepsBackdrop). The pixels are taken while the frame is
// drawn: right before the layer paints, within each box drawn then, they are
// what everything beneath left. All of them are taken in a frame whose
// damage covers the layer (a whole frame, the layer just added, a change
// beneath all of it); no box of that frame is composited. They stay true
// while every box with damage from a layer beneath is drawn in full (and so
// taken again). A box may be
// composited when it lies in the layer's bounds, the layer beneath it did
// not change there and nothing drawn after the layer reaches it; the layer
// then sits on whole device pixels without turning, shows only its own
// drawing, with no mask, clip, border or fading from its ancestors. Any
// other case draws in full, as before, and a box where the pixels could not
// be taken (the layer hidden, or drawn into a group) gives them up until a
// frame whose damage covers the layer takes them all again.
//
// Owned by one renderer; main thread only, as layers are.

#include <cairo.h>

#include <vector>

#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/CoreGraphics/LayerTreeSignature.h"
#include "Platform/CoreGraphics/PixelDamage.h"

namespace QuartzCore {

class LayerBackdrop final : public CALayer::BackdropObserver {
 public:
  // Before a frame's boxes are drawn into `frame` at `scale` (device pixels
  // per point): the tree of `root` as `now` describes it, `damage` the boxes
  // the frame draws. All stay as they are until the frame is done.
  void BeginFrame(cairo_surface_t* frame, CALayer& root, const LayerTreeSignature& now, CGFloat scale,
                  const CoreGraphics::PixelDamage& damage);
  // The layer whose backdrop is kept (nullptr: none), for the damage split.
  const CALayer* Layer() const noexcept { return layer_; }

  // Redraws `box` from the kept pixels if it may (see above): true when it
  // did, the frame then as drawing the box in full would leave it.
  // `beneath` is this frame's damage of the layers drawn before it.
  bool Composite(const cairo_rectangle_int_t& box, const CoreGraphics::PixelDamage& beneath);
  // Around drawing `box` in full: the pixels under the layer within it are
  // taken as the drawing reaches the layer.
  void BeginBox(const cairo_rectangle_int_t& box);
  void EndBox();

  void BeforePainting(const CALayer& layer, cairo_t* cr) override;

 private:
  void Forget();

  cairo_surface_t* frame_ = nullptr;
  const LayerTreeSignature* now_ = nullptr;
  CALayer* layer_ = nullptr;
  bool paintable_ = false;  // the layer may be composited this frame
  CoreGraphics::CGAffineTransform placed_;  // its transform to the frame, as the signature has it
  cairo_matrix_t painted_;                  // the transform it was last painted through
  CGFloat scale_ = 0;
  cairo_rectangle_int_t pixels_{0, 0, 0, 0};  // the layer's bounds on the frame
  bool complete_ = false;                       // every pixel under the layer is kept
  bool completing_ = false;                     // all of them are taken in this frame
  std::vector<unsigned char> kept_;             // pixels_ in rows of width * 4 bytes
  cairo_rectangle_int_t box_{0, 0, 0, 0};       // the box being drawn in full
  bool taken_ = false;                          // its pixels under the layer were taken
};

}  // namespace QuartzCore
