#pragma once
// What the polygon and polyline overlays share: the outline of a map shape
// in an overlay view's drawing space (a move to the first point and a line
// to each further one, not closed; shapes of fewer than 3 points, lines
// too, have none) and its two-pass drawing.

#include <optional>

#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/MapKit/MKMultiPoint.h"
#include "Platform/MapKit/MKOverlayPathView.h"

namespace QuorvelsLib {

std::optional<CoreGraphics::CGPath> OverlayShapePath(const MapKit::MKOverlayView& view,
                                                     const MapKit::MKMultiPoint& shape);

// Draws `path` in `firstMode` under the view's fill attributes, then strokes
// it under its stroke attributes, both for `zoomScale`.
void DrawOverlayShape(const MapKit::MKOverlayPathView& view, const CoreGraphics::CGPath& path,
                      CoreGraphics::CGPathDrawingMode firstMode, MapKit::CGFloat zoomScale,
                      CoreGraphics::CGContext& context);

}  // namespace QuorvelsLib
