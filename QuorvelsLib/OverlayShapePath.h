#pragma once
// The outline of a map shape in an overlay view's drawing space, shared by
// the polygon and polyline overlays: a move to the first point and a line
// to each further one, not closed. Shapes of fewer than 3 points (lines
// too) have no outline.

#include <optional>

#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/MapKit/MKMultiPoint.h"
#include "Platform/MapKit/MKOverlayView.h"

namespace QuorvelsLib {

std::optional<CoreGraphics::CGPath> OverlayShapePath(const MapKit::MKOverlayView& view,
                                                     const MapKit::MKMultiPoint& shape);

}  // namespace QuorvelsLib
