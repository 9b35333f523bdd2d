#include "TableDialog/GraphicsUtil.h"

#include <algorithm>

namespace TableDialog {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPath;
using CoreGraphics::CGRect;

namespace {

CGFloat ClampedRadius(CGFloat width, CGFloat height, CGFloat radius) {
  return std::clamp(radius, CGFloat(0), std::max(CGFloat(0), std::min(width, height) / 2));
}

}  // namespace

CGPath GraphicsUtil::MakeRoundedRectPath(CGFloat side, CGFloat radius) {
  const CGFloat r = ClampedRadius(side, side, radius);
  const CGFloat mid = side / 2;
  CGPath path;
  path.MoveToPoint(side, mid);
  path.AddArcToPoint(side, side, mid, side, r);
  path.AddArcToPoint(0, side, 0, mid, r);
  path.AddArcToPoint(0, 0, mid, 0, r);
  path.AddArcToPoint(side, 0, side, mid, r);
  path.CloseSubpath();
  return path;
}

CGPath GraphicsUtil::MakeRoundedRectPath(const CGRect& rect, CGFloat radius) {
  const CGRect box = rect.Standardized();
  const CGFloat r = ClampedRadius(box.Width(), box.Height(), radius);
  const CGFloat minX = box.MinX(), midX = box.MidX(), maxX = box.MaxX();
  const CGFloat minY = box.MinY(), midY = box.MidY(), maxY = box.MaxY();
  CGPath path;
  path.MoveToPoint(minX, midY);
  path.AddArcToPoint(minX, minY, midX, minY, r);
  path.AddArcToPoint(maxX, minY, maxX, midY, r);
  path.AddArcToPoint(maxX, maxY, midX, maxY, r);
  path.AddArcToPoint(minX, maxY, minX, midY, r);
  path.CloseSubpath();
  return path;
}

void GraphicsUtil::FillRoundedRect(CoreGraphics::CGContext& context, const CGRect& rect, CGFloat radius) {
  context.AddPath(MakeRoundedRectPath(rect, radius));
  context.FillPath();
}

}  // namespace TableDialog
