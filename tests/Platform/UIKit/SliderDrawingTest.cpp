#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>

#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UISliderDrawing.h"
#include "tests/support/DifferingPixels.h"

namespace UIKit {
namespace {

using CoreGraphics::CairoPtr;
using CoreGraphics::CairoSurfacePtr;
using MelodeckTest::DifferingPixels;

struct Placement {
  const char* name;
  CGRect frame;
  CGFloat scale;
  CGPoint deviceOffset;  // whole pixels: the kept track applies
  double turn = 0;       // radians
};

// Draws `look` into a transparent surface through `scale` and a device
// offset, as a layer's drawing starts.
template <typename Drawing>
CairoSurfacePtr Drawn(const Placement& placement, Drawing&& drawing) {
  const int width = static_cast<int>(placement.frame.Width() * placement.scale + 8);
  const int height = static_cast<int>(placement.frame.Height() * placement.scale + 8);
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  CairoPtr cr(cairo_create(surface.get()));
  cairo_translate(cr.get(), placement.deviceOffset.X, placement.deviceOffset.Y);
  cairo_scale(cr.get(), placement.scale, placement.scale);
  cairo_rotate(cr.get(), placement.turn);
  CoreGraphics::CGContext context(cr.get());
  drawing(context);
  cairo_surface_flush(surface.get());
  return surface;
}

// The kept track is copied in two parts at the thumb's middle and the thumb
// is painted from a kept picture: at every value, scale and style the
// slider must come out exactly as drawn with nothing kept, one drawing
// object reused across all of them as a slider is (a new scale or state
// must replace what it keeps).
TEST(UISliderDrawing, KeptPicturesGiveThePixelsOfAPlainDrawingAtEveryValue) {
  const Placement placements[] = {
      {"the player's slider at scale 2", {0, 0, 216, 35}, 2, {0, 0}},
      {"at scale 1", {0, 0, 216, 35}, 1, {0, 0}},
      {"at scale 3, offset", {0, 0, 150, 23}, 3, {3, 5}},
      {"with a fractional origin", {10.25, 4, 120, 30}, 2, {-20, -7}},
      {"only as wide as the thumb (track drawn as shapes)", {0, 0, 23, 23}, 2, {0, 0}},
      {"fractionally offset (track drawn as shapes)", {0, 0, 100, 23}, 2, {0.5, 0.25}},
      {"below a pixel a point (track drawn as shapes)", {0, 0, 216, 35}, 0.5, {0, 0}},
      {"turned (all drawn as shapes)", {0, 0, 120, 23}, 2, {60, 10}, 0.3},
  };
  UISliderDrawing kept;
  for (const Placement& placement : placements) {
    for (const bool enabled : {true, false}) {
      for (const bool highlighted : {false, true}) {
        const auto sliderOwner = MakeView<UISlider>(placement.frame);
        UISlider& slider = *sliderOwner;
        slider.SetBounds(placement.frame);
        for (int step = 0; step <= 97; ++step) {
          slider.SetValue(step / 97.0f);
          const UISliderDrawing::Look look{slider.Bounds(), slider.ThumbRect(), enabled, highlighted};
          const CairoSurfacePtr plain =
              Drawn(placement, [&](CoreGraphics::CGContext& context) { UISliderDrawing::DrawPlain(context, look); });
          const CairoSurfacePtr copied =
              Drawn(placement, [&](CoreGraphics::CGContext& context) { kept.Draw(context, look); });
          ASSERT_EQ(DifferingPixels(plain.get(), copied.get()), 0)
              << placement.name << ", value " << step << "/97" << (enabled ? "" : ", disabled")
              << (highlighted ? ", highlighted" : "");
        }
      }
    }
  }
}

// A thumb between device pixels is drawn on the nearest one, whole: two
// values a fraction of a pixel apart that round to one pixel draw the same
// slider, and one a pixel further draws the thumb a pixel over.
TEST(UISliderDrawing, TheThumbSitsOnWholeDevicePixels) {
  struct Case {
    CGFloat scale;
    CGFloat thumbX;  // points
    CGFloat sameAs;  // points, drawn alike
  };
  const Case cases[] = {{2, 40.3, 40.5}, {2, 40.2, 40.05}, {1, 40.4, 39.6}, {3, 40.1, 40.0}};
  const UIKit::CGRect bounds(0, 0, 216, 35);
  for (const Case& c : cases) {
    const Placement placement{"", bounds, c.scale, {0, 0}};
    const auto drawnAt = [&](CGFloat x) {
      const UISliderDrawing::Look look{bounds, {x, 6, UISlider::kThumbSize, UISlider::kThumbSize}};
      return Drawn(placement, [&](CoreGraphics::CGContext& context) { UISliderDrawing().Draw(context, look); });
    };
    const CairoSurfacePtr at = drawnAt(c.thumbX);
    EXPECT_EQ(DifferingPixels(at.get(), drawnAt(c.sameAs).get()), 0) << "scale " << c.scale << ", " << c.thumbX;
    EXPECT_GT(DifferingPixels(at.get(), drawnAt(c.sameAs + 1 / c.scale).get()), 0)
        << "scale " << c.scale << ", " << c.thumbX;
    const UIKit::CGRect placed =
        UISliderDrawing::PlacedThumb(CGAffineTransform::MakeScale(c.scale, c.scale), {c.thumbX, 6.3, 23, 23});
    EXPECT_DOUBLE_EQ(placed.X() * c.scale, std::round(c.thumbX * c.scale));
    EXPECT_DOUBLE_EQ(placed.Y() * c.scale, std::round(6.3 * c.scale));
  }
}

}  // namespace
}  // namespace UIKit
