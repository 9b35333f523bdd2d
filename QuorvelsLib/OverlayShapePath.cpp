/*
 * Turns a map shape into a path in an overlay view's space and draws that path in two passes, for
 * the polygon and polyline overlays. The view maps each map point, and the path moves to the first
 * point and draws a line to each next one.
 */
#include "QuorvelsLib/OverlayShapePath.h"

namespace QuorvelsLib {

std::optional<CoreGraphics::CGPath> OverlayShapePath(const MapKit::MKOverlayView& view,
                                                     const MapKit::MKMultiPoint& shape) {
  const auto points = shape.Points();
  if (points.size() < 3) return std::nullopt;
  CoreGraphics::CGPath path;
  const CoreGraphics::CGPoint first = view.PointForMapPoint(points[0]);
  path.MoveToPoint(first.X, first.Y);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const CoreGraphics::CGPoint next = view.PointForMapPoint(points[i]);
    path.AddLineToPoint(next.X, next.Y);
  }
  return path;
}

void DrawOverlayShape(const MapKit::MKOverlayPathView& view, const CoreGraphics::CGPath& path,
                      CoreGraphics::CGPathDrawingMode firstMode, MapKit::CGFloat zoomScale,
                      CoreGraphics::CGContext& context) {
  view.ApplyFillPropertiesToContext(context, zoomScale);
  context.BeginPath();
  context.AddPath(path);
  context.DrawPath(firstMode);
  view.ApplyStrokePropertiesToContext(context, zoomScale);
  // Drawing uses up the context's current path, so the stroke pass has to add the outline again.
  context.BeginPath();
  context.AddPath(path);
  context.StrokePath();
}

}  // namespace QuorvelsLib
