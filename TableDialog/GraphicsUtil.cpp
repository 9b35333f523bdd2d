/*
 * Builds rounded-rectangle paths. The square form traces its four corner arcs by hand, while the
 * rectangle form leaves the corners to the path's AddRoundedRect.
 */
#include "TableDialog/GraphicsUtil.h"

#include <algorithm>

namespace TableDialog {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPath;
using CoreGraphics::CGRect;

namespace {

CGFloat ClampedRadius(CGFloat width, CGFloat height, CGFloat radius) {
  // The inner max keeps the upper bound at or above 0 for a negative side, as clamp needs; e.g.
  // width 20, height 10 and radius 8 give 5.
  return std::clamp(radius, CGFloat(0), std::max(CGFloat(0), std::min(width, height) / 2));
}

}  // namespace

CGPath GraphicsUtil::MakeRoundedRectPath(CGFloat side, CGFloat radius) {
  const CGFloat r = ClampedRadius(side, side, radius);
  const CGFloat mid = side / 2;
  CGPath path;
  path.MoveToPoint(side, mid);
  // Each call rounds the corner at its first point, heading towards the second, the middle of the
  // next side.
  path.AddArcToPoint(side, side, mid, side, r);
  path.AddArcToPoint(0, side, 0, mid, r);
  path.AddArcToPoint(0, 0, mid, 0, r);
  path.AddArcToPoint(side, 0, side, mid, r);
  path.CloseSubpath();
  return path;
}

CGPath GraphicsUtil::MakeRoundedRectPath(const CGRect& rect, CGFloat radius) {
  CGPath path;
  path.AddRoundedRect(rect, radius);
  return path;
}

void GraphicsUtil::FillRoundedRect(CoreGraphics::CGContext& context, const CGRect& rect, CGFloat radius) {
  context.AddPath(MakeRoundedRectPath(rect, radius));
  context.FillPath();
}

}  // namespace TableDialog
