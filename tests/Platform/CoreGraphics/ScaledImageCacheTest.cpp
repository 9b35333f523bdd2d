#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/CoreGraphics/ScaledImageCache.h"
#include "tests/support/DifferingPixels.h"

namespace CoreGraphics {
namespace {

// A picture with hard edges, soft alpha and a gradient, so that any
// difference in filtering shows.
// An opaque one (kept pixels that are copied where they can be) has the
// same edges and gradient at full alpha.
CairoSurfacePtr Picture(int width, int height, bool opaque = false) {
  CairoSurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  CairoPtr cr(cairo_create(image.get()));
  CairoPatternPtr ramp(cairo_pattern_create_linear(0, 0, width, height));
  cairo_pattern_add_color_stop_rgba(ramp.get(), 0, 0.9, 0.1, 0.3, 1);
  cairo_pattern_add_color_stop_rgba(ramp.get(), 1, 0.1, 0.7, 0.9, opaque ? 1 : 0.6);
  cairo_set_source(cr.get(), ramp.get());
  cairo_paint(cr.get());
  cairo_set_source_rgba(cr.get(), 1, 1, 0.2, opaque ? 1 : 0.8);
  cairo_arc(cr.get(), width * 0.4, height * 0.6, std::min(width, height) / 3.0, 0, 6.3);
  cairo_fill(cr.get());
  cairo_surface_flush(image.get());
  return image;
}

struct Placement {
  std::string name;
  int imageWidth, imageHeight;
  cairo_matrix_t toDevice;  // image pixels to the frame
  double alpha;
  cairo_rectangle_t clip;  // in the frame
  bool inGroup;            // drawn into a group under the clip, as a faded layer
  bool kept;               // false: declined, the filter's samples are rounded
};

// Paints the image through `toDevice` onto a striped ground, as an image is
// drawn in a layer: clipped to its box, padded edges, bilinear. With the
// cache it paints twice: the first time the cache declines.
CairoSurfacePtr Paint(const Placement& p, cairo_surface_t* image, ScaledImageCache* cache) {
  CairoSurfacePtr frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 160));
  for (int round = 0; round < (cache ? 2 : 1); ++round) {
    CairoPtr cr(cairo_create(frame.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    for (int stripe = 0; stripe < 20; ++stripe) {
      cairo_set_source_rgba(cr.get(), stripe % 3 / 2.0, 0.5, stripe % 2, 0.5 + stripe % 4 / 8.0);
      cairo_rectangle(cr.get(), stripe * 10, 0, 10, 160);
      cairo_fill(cr.get());
    }
    cairo_rectangle(cr.get(), p.clip.x, p.clip.y, p.clip.width, p.clip.height);
    cairo_clip(cr.get());
    if (p.inGroup) cairo_push_group(cr.get());
    cairo_transform(cr.get(), &p.toDevice);
    cairo_rectangle(cr.get(), 0, 0, p.imageWidth, p.imageHeight);
    cairo_clip(cr.get());
    cairo_move_to(cr.get(), 3, 4);  // the caller's path outlives the painting
    const bool cached = cache && cache->Paint(cr.get(), image, CAIRO_FILTER_BILINEAR, p.alpha);
    EXPECT_EQ(cached, cache && round == 1 && p.kept) << p.name << " round " << round;
    double pathX = 0, pathY = 0;
    cairo_get_current_point(cr.get(), &pathX, &pathY);
    EXPECT_NEAR(pathX, 3, 0.01) << p.name;  // kept in 1/256 device pixels
    EXPECT_NEAR(pathY, 4, 0.01) << p.name;
    cairo_new_path(cr.get());
    if (!cached) {
      cairo_set_source_surface(cr.get(), image, 0, 0);
      cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
      cairo_paint_with_alpha(cr.get(), p.alpha);
    }
    if (p.inGroup) {
      cairo_pop_group_to_source(cr.get());
      cairo_identity_matrix(cr.get());
      cairo_paint_with_alpha(cr.get(), 0.8);
    }
  }
  cairo_surface_flush(frame.get());
  return frame;
}

using MelodeckTest::DifferingPixels;

TEST(ScaledImageCacheTest, KeptPixelsPaintAsTheScaledImagePaints) {
  const std::vector<Placement> placements = {
      {"scaled up by a whole factor", 25, 20, {4, 0, 0, 4, 10, 20}, 1, {0, 0, 200, 160}, false, true},
      {"75 pixels to 128", 75, 75, {128.0 / 75, 0, 0, 128.0 / 75, 20, 12}, 1, {0, 0, 200, 160}, false, true},
      {"mirrored", 75, 75, {128.0 / 75, 0, 0, -128.0 / 75, 20, 150}, 1, {0, 0, 200, 160}, false, true},
      {"scaled down", 300, 200, {0.5, 0, 0, 0.5, 31, 7}, 1, {0, 0, 200, 160}, false, true},
      {"faded", 75, 75, {128.0 / 75, 0, 0, 128.0 / 75, 20, 12}, 0.55, {0, 0, 200, 160}, false, true},
      {"clipped to whole pixels", 75, 75, {128.0 / 75, 0, 0, 128.0 / 75, 20, 12}, 1, {33, 41, 77, 60}, false, true},
      {"clipped between pixels", 75, 75, {128.0 / 75, 0, 0, 128.0 / 75, 20, 12}, 1, {33.5, 41.25, 77, 60.3}, false,
       true},
      {"in a group", 75, 75, {128.0 / 75, 0, 0, -128.0 / 75, 20, 150}, 1, {13, 27, 101, 90}, true, true},
      {"an odd factor", 37, 29, {150.0 / 37, 0, 0, 116.0 / 29, 10, 20}, 1, {0, 0, 200, 160}, false, false},
      {"whole pixels at an odd offset", 75, 75, {128.0 / 75, 0, 0, 128.0 / 75, 20.5, 12}, 1, {0, 0, 200, 160}, false,
       false},
  };
  for (const Placement& p : placements) {
    for (const bool opaque : {false, true}) {
      ScaledImageCache cache(1 << 20);
      const CairoSurfacePtr image = Picture(p.imageWidth, p.imageHeight, opaque);
      const CairoSurfacePtr direct = Paint(p, image.get(), nullptr);
      const CairoSurfacePtr kept = Paint(p, image.get(), &cache);
      EXPECT_EQ(DifferingPixels(direct.get(), kept.get()), 0) << p.name << (opaque ? ", opaque" : "");
      EXPECT_EQ(cache.BytesKept() > 0, p.kept) << p.name;
    }
  }
}

TEST(ScaledImageCacheTest, DeclinesWhatItCannotKeepAndStaysWithinItsBudget) {
  const CairoSurfacePtr image = Picture(40, 40);
  ScaledImageCache cache(3 * 80 * 80 * 4);
  CairoSurfacePtr frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 300));
  CairoPtr cr(cairo_create(frame.get()));
  const auto paintTwice = [&](const cairo_matrix_t& m) {
    cairo_save(cr.get());
    cairo_transform(cr.get(), &m);
    cache.Paint(cr.get(), image.get(), CAIRO_FILTER_BILINEAR, 1);
    const bool kept = cache.Paint(cr.get(), image.get(), CAIRO_FILTER_BILINEAR, 1);
    cairo_restore(cr.get());
    return kept;
  };
  EXPECT_FALSE(paintTwice({2, 0, 0, 2, 0.5, 0})) << "between pixels";
  EXPECT_FALSE(paintTwice({2, 0.1, 0, 2, 0, 0})) << "turned";
  EXPECT_FALSE(paintTwice({1, 0, 0, 1, 3, 4})) << "a copy";
  EXPECT_FALSE(paintTwice({8, 0, 0, 8, 0, 0})) << "larger than half the budget";
  EXPECT_EQ(cache.BytesKept(), 0u);
  for (int at = 0; at < 5; ++at) EXPECT_TRUE(paintTwice({2, 0, 0, 2, at * 10.0, 0})) << at;
  EXPECT_EQ(cache.BytesKept(), 3u * 80 * 80 * 4);  // the two least recently used dropped
}

}  // namespace
}  // namespace CoreGraphics
