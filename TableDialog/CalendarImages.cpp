/*
 * Draws the calendar's pictures in code and caches each one by name and screen scale, so a picture
 * is painted once per scale. Every public function passes a name, a size and a painting function
 * to Drawn. The four tiles share PaintTile and differ only in their three colours.
 */
#include "TableDialog/CalendarImages.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIScreen.h"

namespace TableDialog {
namespace {

using UIKit::CGRect;
using UIKit::CGSize;
using Painter = std::function<void(CoreGraphics::CGContext&)>;

// One picture per name and scale, drawn on first use.
UIKit::UIImagePtr Drawn(const std::string& name, CGSize size, const Painter& paint) {
  // The cache lives for the whole program and is never emptied. A change of scale adds new entries
  // rather than reusing pictures drawn at another scale.
  static std::map<std::pair<std::string, UIKit::CGFloat>, UIKit::UIImagePtr> cache;
  const UIKit::CGFloat scale = UIKit::UIScreen::MainScreen().Scale();
  // operator[] inserts a null entry on first lookup, and the painting below fills it.
  auto& image = cache[{name, scale}];
  if (!image) {
    // The context is not opaque, so unpainted points stay transparent, which the shadow relies on.
    UIKit::UIGraphicsBeginImageContextWithOptions(size, false, scale);
    paint(*UIKit::UIGraphicsGetCurrentContext());
    image = UIKit::UIGraphicsGetImageFromCurrentImageContext();
    UIKit::UIGraphicsEndImageContext();
  }
  return image;
}

struct Rgb {
  double r, g, b;
};

// A tile: its face, a light edge at the top and left and a darker one at the
// bottom and right, so that neighbours (overlapping by a point) show a groove.
void PaintTile(CoreGraphics::CGContext& context, Rgb face, Rgb light, Rgb dark) {
  const CGSize size = CalendarImages::kTileSize;
  context.SetRGBFillColor(face.r, face.g, face.b, 1);
  context.FillRect({0, 0, size.Width, size.Height});
  context.SetRGBFillColor(light.r, light.g, light.b, 1);
  // The light lines sit one point inside the edge: for a 47 by 45 tile, a 45-point row at y 1 and
  // a 43-point column at x 1.
  context.FillRect({1, 1, size.Width - 2, 1});
  context.FillRect({1, 1, 1, size.Height - 2});
  context.SetRGBFillColor(dark.r, dark.g, dark.b, 1);
  // The dark colour then covers all four outer edges, so the top and left show a dark outer line
  // with the light line just inside.
  context.FillRect({0, size.Height - 1, size.Width, 1});
  context.FillRect({size.Width - 1, 0, 1, size.Height});
  context.FillRect({0, 0, size.Width, 1});
  context.FillRect({0, 0, 1, size.Height});
}

}  // namespace

UIKit::UIImagePtr CalendarImages::Header() {
  return Drawn("header", kHeaderSize, [](CoreGraphics::CGContext& context) {
    for (int row = 0; row < 44; ++row) {
      // The shade falls from 0.97 at row 0 to about 0.893 at row 43, with blue kept slightly above
      // red and green.
      const double shade = 0.97 - row * 0.0018;
      context.SetRGBFillColor(shade, shade, shade + 0.01, 1);
      context.FillRect({0, static_cast<double>(row), kHeaderSize.Width, 1});
    }
    context.SetRGBFillColor(0.62, 0.64, 0.68, 1);
    // The last row is drawn over with a darker line.
    context.FillRect({0, kHeaderSize.Height - 1, kHeaderSize.Width, 1});
  });
}

UIKit::UIImagePtr CalendarImages::Shadow() {
  return Drawn("shadow", kShadowSize, [](CoreGraphics::CGContext& context) {
    // Only the last points darken: the shadow falls under the grid's last row.
    for (int row = 0; row < 6; ++row) {
      context.SetRGBFillColor(0, 0, 0, 0.05 * (row + 1));
      // Fills rows 170 to 175 of 176 with alpha rising from 0.05 to 0.30; the rest stays
      // transparent.
      context.FillRect({0, kShadowSize.Height - 6 + row, kShadowSize.Width, 1});
    }
  });
}

UIKit::UIImagePtr CalendarImages::Arrow(bool next) {
  return Drawn(next ? "arrow-next" : "arrow-previous", kArrowSize, [next](CoreGraphics::CGContext& context) {
    // The triangle spans y 14 to 28 with its tip at 21. The next arrow points right from x 17 to
    // 28, and the previous arrow points left from x 27 to 16.
    const double tipX = next ? 28 : 16;
    const double baseX = next ? 17 : 27;
    context.SetRGBFillColor(0.3, 0.33, 0.37, 1);
    context.BeginPath();
    context.MoveToPoint(baseX, 14);
    context.AddLineToPoint(tipX, 21);
    context.AddLineToPoint(baseX, 28);
    context.ClosePath();
    context.FillPath();
  });
}

UIKit::UIImagePtr CalendarImages::Tile(CalendarTile tile) {
  switch (tile) {
    case CalendarTile::Today:
      return Drawn("tile-today", kTileSize, [](CoreGraphics::CGContext& context) {
        PaintTile(context, {0.45, 0.53, 0.62}, {0.55, 0.62, 0.7}, {0.3, 0.36, 0.43});
      });
    case CalendarTile::Selected:
      return Drawn("tile-selected", kTileSize, [](CoreGraphics::CGContext& context) {
        PaintTile(context, {0.1, 0.45, 0.86}, {0.3, 0.6, 0.95}, {0.05, 0.3, 0.62});
      });
    case CalendarTile::TodaySelected:
      return Drawn("tile-today-selected", kTileSize, [](CoreGraphics::CGContext& context) {
        PaintTile(context, {0.0, 0.3, 0.66}, {0.15, 0.42, 0.78}, {0.0, 0.2, 0.47});
      });
    case CalendarTile::Normal:
      // Normal, and any value outside the enumeration, falls through to the plain tile.
      break;
  }
  return Drawn("tile", kTileSize, [](CoreGraphics::CGContext& context) {
    PaintTile(context, {0.89, 0.89, 0.9}, {0.98, 0.98, 0.99}, {0.64, 0.66, 0.7});
  });
}

}  // namespace TableDialog
