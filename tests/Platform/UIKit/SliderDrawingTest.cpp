#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>

#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UISliderDrawing.h"

namespace UIKit {
namespace {

using CoreGraphics::CairoPtr;
using CoreGraphics::CairoSurfacePtr;

struct Placement {
  const char* name;
  CGRect frame;
  CGFloat scale;
  CGPoint deviceOffset;  // whole pixels: the kept track applies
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
  CoreGraphics::CGContext context(cr.get());
  drawing(context);
  cairo_surface_flush(surface.get());
  return surface;
}

int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * stride);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * stride);
    for (int x = 0; x < width; ++x) differing += rowA[x] != rowB[x];
  }
  return differing;
}

// The kept track is copied in two parts at the thumb's middle: at every
// value, scale and style the slider must come out exactly as drawn shape by
// shape, one drawing object reused across values as a slider does.
TEST(UISliderDrawing, KeptTrackGivesThePixelsOfTheShapesAtEveryValue) {
  const Placement placements[] = {
      {"the player's slider at scale 2", {0, 0, 216, 35}, 2, {0, 0}},
      {"at scale 1", {0, 0, 216, 35}, 1, {0, 0}},
      {"at scale 3, offset", {0, 0, 150, 23}, 3, {3, 5}},
      {"with a fractional origin", {10.25, 4, 120, 30}, 2, {-20, -7}},
      {"only as wide as the thumb (drawn as shapes)", {0, 0, 23, 23}, 2, {0, 0}},
      {"fractionally offset (drawn as shapes)", {0, 0, 100, 23}, 2, {0.5, 0.25}},
      {"below a pixel a point (drawn as shapes)", {0, 0, 216, 35}, 0.5, {0, 0}},
  };
  for (const Placement& placement : placements) {
    for (const bool enabled : {true, false}) {
      for (const bool highlighted : {false, true}) {
        UISlider slider(placement.frame);
        slider.SetBounds(placement.frame);
        UISliderDrawing kept;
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

}  // namespace
}  // namespace UIKit
