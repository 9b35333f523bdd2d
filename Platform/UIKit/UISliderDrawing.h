#pragma once
// Draws a slider: a rounded track split at the thumb's middle (filled on the
// left of it, light on the right, both outlined) with the round thumb over
// it.
//
// Where the context does not turn or skew, the thumb sits on whole device
// pixels and is painted as a picture of itself (its circle drawn once on a
// transparent ground at that scale), so that moving it is a copy, not a new
// circle: it shows crisp at every value and costs the same wherever it is.
// Elsewhere it is drawn as shapes where the value puts it.
//
// The track is the costly part of the rest (two long outlined shapes), and
// it is the same picture for every value but for where it splits, which
// always lies under the thumb's opaque middle. So where the context maps
// points to whole device pixels without turning, the track is drawn once per
// size, scale and enabled state into two finished images (all filled, all
// light) and each later drawing copies the left part of one and the right
// part of the other before the thumb is painted over the seam: on a
// transparent ground (where a layer's drawing starts) the same pixels as
// DrawPlain draws. Elsewhere (a turned or fractionally placed context, less
// than a pixel a point, a slider narrower than its thumb) it draws as
// DrawPlain does.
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

  // Draws `look` into `context`, copying the track and the thumb from kept
  // pictures where the context allows (see above).
  void Draw(CoreGraphics::CGContext& context, const Look& look);
  // Draws `look` with nothing kept: the track shape by shape, the thumb from
  // a picture made for this drawing alone. What Draw's pixels equal.
  static void DrawPlain(CoreGraphics::CGContext& context, const Look& look);

  // Where the thumb is drawn through `ctm`: `thumb` with its top left corner
  // moved to the nearest whole device pixel, or as it is where `ctm` turns
  // or skews.
  static CGRect PlacedThumb(const CGAffineTransform& ctm, const CGRect& thumb);

 private:
  // The thumb drawn alone at one scale and state.
  struct ThumbPicture {
    CGSize size;
    CGFloat scaleX = 0, scaleY = 0;
    bool highlighted = false;
    CoreGraphics::CairoSurfacePtr image;
  };

  // The track split at the (placed) thumb's middle, shape by shape.
  static void DrawTrackShapes(CoreGraphics::CGContext& context, const Look& look);
  // The whole track in one style, drawn as DrawTrackShapes draws a piece.
  static void AddTrack(CoreGraphics::CGContext& context, const CGRect& piece, bool filled, bool enabled);
  static void DrawThumbShapes(CoreGraphics::CGContext& context, const CGRect& thumb, bool highlighted);
  // The thumb of `look` drawn on a transparent picture at the context's
  // scale; nullopt where the context turns or no picture can hold it.
  static std::optional<ThumbPicture> MakeThumbPicture(const CGAffineTransform& ctm, const Look& look);
  // Paints `picture` with the thumb's corner on the device pixel `placed`
  // (a PlacedThumb) maps to.
  static void PaintThumb(CoreGraphics::CGContext& context, const ThumbPicture& picture, const CGRect& placed);
  // Draws the thumb of `look` (placed already), from `kept` when that is its
  // picture at this scale, else from a new one that replaces it.
  static void DrawThumb(CoreGraphics::CGContext& context, const Look& look, std::optional<ThumbPicture>& kept);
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
  std::optional<ThumbPicture> thumb_;
};

}  // namespace UIKit
