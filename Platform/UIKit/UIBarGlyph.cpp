/*
 * Decides which system items are drawn as pictures and draws those pictures from lines, triangles,
 * rectangles, arcs and ellipses. Each picture is laid out in a square of side s, the smaller side
 * of the box, centred in it, with positions as fractions of s. For example, a 20 by 20 box gives s
 * of 20 and m of 10, with x and y at its corner. Filled parts use the context's fill colour and
 * lines use its stroke colour, so the caller sets both.
 */
#include "Platform/UIKit/UIBarGlyph.h"

#include <algorithm>
#include <numbers>

namespace UIKit {
namespace {

using CoreGraphics::CGContext;

// Adds a closed subpath without painting it, so two calls before one FillPath fill both triangles
// together.
void Triangle(CGContext& c, CGFloat x0, CGFloat y0, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2) {
  c.MoveToPoint(x0, y0);
  c.AddLineToPoint(x1, y1);
  c.AddLineToPoint(x2, y2);
  c.ClosePath();
}

}  // namespace

bool HasBarGlyph(UIBarButtonSystemItem item) {
  switch (item) {
    case UIBarButtonSystemItem::Done:
    case UIBarButtonSystemItem::Cancel:
    case UIBarButtonSystemItem::Edit:
    case UIBarButtonSystemItem::Save:
    case UIBarButtonSystemItem::Undo:
    case UIBarButtonSystemItem::Redo:
    case UIBarButtonSystemItem::FlexibleSpace:
    // Words and spaces have no picture; every other value reports one through the default.
    case UIBarButtonSystemItem::FixedSpace: return false;
    default: return true;
  }
}

void DrawBarGlyph(CGContext& c, UIBarButtonSystemItem item, const CGRect& box) {
  const CGFloat s = std::min(box.Width(), box.Height());
  const CGFloat x = box.MidX() - s / 2, y = box.MidY() - s / 2, m = s / 2;
  // Saving the state lets RestoreGState bring back the caller's line width, cap and join after
  // drawing.
  c.SaveGState();
  // Lines scale with the square but never drop below 1.5; at s of 20 they are 2 wide.
  c.SetLineWidth(std::max<CGFloat>(1.5, s / 10));
  c.SetLineCap(CoreGraphics::CGLineCap::Round);
  c.SetLineJoin(CoreGraphics::CGLineJoin::Round);
  // Clears any path left in the context so it is not painted along with the picture.
  c.BeginPath();
  switch (item) {
    case UIBarButtonSystemItem::Play:
      Triangle(c, x + s * 0.2, y, x + s * 0.95, y + m, x + s * 0.2, y + s);
      c.FillPath();
      break;
    case UIBarButtonSystemItem::Pause:
      c.FillRect({x + s * 0.18, y, s * 0.24, s});
      c.FillRect({x + s * 0.58, y, s * 0.24, s});
      break;
    case UIBarButtonSystemItem::Rewind:
      Triangle(c, x + m, y + s * 0.15, x, y + m, x + m, y + s * 0.85);
      Triangle(c, x + s, y + s * 0.15, x + m, y + m, x + s, y + s * 0.85);
      c.FillPath();
      break;
    case UIBarButtonSystemItem::FastForward:
      Triangle(c, x, y + s * 0.15, x + m, y + m, x, y + s * 0.85);
      Triangle(c, x + m, y + s * 0.15, x + s, y + m, x + m, y + s * 0.85);
      c.FillPath();
      break;
    case UIBarButtonSystemItem::Add:
      c.MoveToPoint(x + m, y + s * 0.1);
      c.AddLineToPoint(x + m, y + s * 0.9);
      c.MoveToPoint(x + s * 0.1, y + m);
      c.AddLineToPoint(x + s * 0.9, y + m);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Stop:
      c.MoveToPoint(x + s * 0.15, y + s * 0.15);
      c.AddLineToPoint(x + s * 0.85, y + s * 0.85);
      c.MoveToPoint(x + s * 0.85, y + s * 0.15);
      c.AddLineToPoint(x + s * 0.15, y + s * 0.85);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Refresh:
      // The ring runs from -pi/3 to 1.5 pi and is stroked first, which consumes its path, so the
      // arrowhead triangle after it is filled on its own.
      c.AddArc(x + m, y + m, s * 0.38, -std::numbers::pi / 3, 1.5 * std::numbers::pi, false);
      c.StrokePath();
      Triangle(c, x + s * 0.62, y, x + s * 0.95, y + s * 0.22, x + s * 0.62, y + s * 0.42);
      c.FillPath();
      break;
    case UIBarButtonSystemItem::Search:
      c.AddEllipseInRect({x + s * 0.05, y + s * 0.05, s * 0.6, s * 0.6});
      c.MoveToPoint(x + s * 0.58, y + s * 0.58);
      c.AddLineToPoint(x + s * 0.95, y + s * 0.95);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Trash:
      c.StrokeRect({x + s * 0.22, y + s * 0.25, s * 0.56, s * 0.72});
      c.MoveToPoint(x + s * 0.1, y + s * 0.15);
      c.AddLineToPoint(x + s * 0.9, y + s * 0.15);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Camera:
      // StrokeRect and StrokeEllipseInRect paint at once without building on the current path.
      c.StrokeRect({x, y + s * 0.25, s, s * 0.65});
      c.StrokeEllipseInRect({x + s * 0.3, y + s * 0.38, s * 0.4, s * 0.4});
      break;
    case UIBarButtonSystemItem::Action:
      c.StrokeRect({x + s * 0.1, y + s * 0.4, s * 0.8, s * 0.55});
      c.MoveToPoint(x + s * 0.3, y + s * 0.55);
      c.AddQuadCurveToPoint(x + s * 0.4, y + s * 0.15, x + s * 0.8, y + s * 0.15);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Reply:
      Triangle(c, x, y + s * 0.4, x + s * 0.4, y + s * 0.1, x + s * 0.4, y + s * 0.7);
      c.FillPath();
      c.MoveToPoint(x + s * 0.4, y + s * 0.4);
      c.AddQuadCurveToPoint(x + s * 0.9, y + s * 0.4, x + s * 0.95, y + s * 0.9);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Compose:
      c.StrokeRect({x, y + s * 0.2, s * 0.75, s * 0.75});
      c.MoveToPoint(x + s * 0.35, y + s * 0.6);
      c.AddLineToPoint(x + s * 0.95, y);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::Organize:
    // Both items share one picture: a box with a line across its upper part.
    case UIBarButtonSystemItem::Bookmarks:
      c.StrokeRect({x + s * 0.1, y + s * 0.15, s * 0.8, s * 0.75});
      c.MoveToPoint(x + s * 0.1, y + s * 0.35);
      c.AddLineToPoint(x + s * 0.9, y + s * 0.35);
      c.StrokePath();
      break;
    case UIBarButtonSystemItem::PageCurl:
      Triangle(c, x + s, y + s * 0.4, x + s, y + s, x + s * 0.4, y + s);
      c.FillPath();
      break;
    // Items without a picture land here and draw nothing.
    default: break;
  }
  c.RestoreGState();
}

}  // namespace UIKit
