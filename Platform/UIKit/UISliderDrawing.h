#pragma once
// Draws a slider: a rounded track split at the thumb's middle (filled on the
// left of it, light on the right, both outlined) with the round thumb over
// it.
//
// The track is the costly part (two long outlined shapes), and it is the
// same picture for every value but for where it splits, which always lies
// under the thumb's opaque middle. So where the context maps points to whole
// device pixels without turning, the track is drawn once per size, scale and
// enabled state into two finished images (all filled, all light) and each
// later drawing copies the left part of one and the right part of the other
// before the thumb is drawn over the seam: on a transparent ground (where a
// layer's drawing starts) the same pixels as DrawPlain draws. Elsewhere (a
// turned or fractionally placed context, less than a pixel a point, a slider
// narrower than its thumb) it draws as DrawPlain does.
//
// One per slider, main thread only, as views are.

#include <optional>

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UISliderDrawing {
 public:
  // What a slider shows, in its bounds' coordinates.
  struct Look {
    CGRect bounds;
    CGRect thumb;
    bool enabled = true;
    bool highlighted = false;
  };

  // Draws `look` into `context`, copying the track from kept images where
  // the context allows (see above).
  void Draw(CoreGraphics::CGContext& context, const Look& look);
  // Draws `look` shape by shape: what Draw's pixels equal.
  static void DrawPlain(CoreGraphics::CGContext& context, const Look& look);

 private:
  // The whole track in one style, drawn as DrawPlain draws a piece.
  static void AddTrack(CoreGraphics::CGContext& context, const CGRect& piece, bool filled, bool enabled);
  static void DrawThumb(CoreGraphics::CGContext& context, const Look& look);
  // Copies the track from the kept images; false (nothing drawn) where the
  // context does not allow it.
  bool CopyTrack(CoreGraphics::CGContext& context, const Look& look);

  struct KeptTrack {
    CGPoint origin;
    CGSize size;
    CGFloat scale = 0;
    bool enabled = true;
    CoreGraphics::CairoSurfacePtr filled;
    CoreGraphics::CairoSurfacePtr light;
  };
  std::optional<KeptTrack> kept_;
};

}  // namespace UIKit
