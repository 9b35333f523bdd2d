// bench/run render: a 320 x 480 screen of 12 labelled rows with gradient
// backgrounds, drawn at scale 2 through the view tree, against Cairo and
// Pango drawing the same rectangles, gradients and texts directly.
//
// Each measured frame of the view tree redraws every label (as if each had
// changed) and composites the whole screen; the "cached" figure shows a
// frame where nothing changed. The baseline lays out and draws its texts
// afresh each frame too.

#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

using namespace UIKit;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr int kRows = 12;
constexpr double kRowHeight = 40;
constexpr double kScale = 2;
constexpr int kFrames = 400;

const CoreGraphics::CGColor kTop(0.85, 0.88, 0.93, 1), kBottom(0.62, 0.68, 0.78, 1);

std::string RowText(int row) { return "Track " + std::to_string(row + 1) + " - The Artist Name, Album Title"; }

class GradientRow : public UIView {
 public:
  explicit GradientRow(UIKit::ViewKey key, const CGRect& frame)
      : UIView(key, frame, std::make_shared<QuartzCore::CAGradientLayer>()) {
    static_cast<QuartzCore::CAGradientLayer&>(Layer()).SetColors({kTop, kBottom});
  }
};

void DrawDirect(cairo_t* cr, PangoFontDescription* font) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  for (int row = 0; row < kRows; ++row) {
    const double y = row * kRowHeight;
    CoreGraphics::CairoPatternPtr gradient(cairo_pattern_create_linear(0, y, 0, y + kRowHeight));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 0, kTop.Red, kTop.Green, kTop.Blue, 1);
    cairo_pattern_add_color_stop_rgba(gradient.get(), 1, kBottom.Red, kBottom.Green, kBottom.Blue, 1);
    cairo_rectangle(cr, 0, y, 320, kRowHeight);
    cairo_set_source(cr, gradient.get());
    cairo_fill(cr);
    CoreGraphics::PangoLayoutPtr layout(pango_cairo_create_layout(cr));
    pango_layout_set_font_description(layout.get(), font);
    const std::string text = RowText(row);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    pango_layout_set_width(layout.get(), 300 * PANGO_SCALE);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 10, y + 10);
    pango_cairo_show_layout(cr, layout.get());
  }
}

}  // namespace

int main() {
  auto window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 320, 480));
  std::vector<std::shared_ptr<UILabel>> labels;
  for (int row = 0; row < kRows; ++row) {
    auto background = UIKit::MakeView<GradientRow>(CGRect(0, row * kRowHeight, 320, kRowHeight));
    auto label = UIKit::MakeView<UILabel>(CGRect(10, 10, 300, 20));
    label->SetBackgroundColor(nullptr);
    label->SetFont(UIFont::BoldSystemFontOfSize(15));
    label->SetText(RowText(row));
    background->AddSubview(label);
    window->AddSubview(background);
    labels.push_back(label);
  }
  window->MakeKeyAndVisible();
  Backends::WindowRenderer renderer;
  renderer.Render(*window, kScale);  // warm-up: fonts, glyph caches, buffers

  CoreGraphics::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960));
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
  pango_font_description_set_absolute_size(font, 15 * PANGO_SCALE);
  auto direct = [&] {
    CoreGraphics::CairoPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kScale, kScale);
    DrawDirect(cr.get(), font);
    cairo_surface_flush(surface.get());
  };
  direct();  // warm-up

  // The three kinds of frame take turns, so that the load of a shared
  // machine falls on all of them alike; the medians are reported.
  std::vector<double> tree, cached, baseline;
  for (int frame = 0; frame < kFrames; ++frame) {
    auto start = Clock::now();
    for (const auto& label : labels) label->SetNeedsDisplay();
    renderer.Render(*window, kScale);
    tree.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    renderer.Render(*window, kScale);
    cached.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    direct();
    baseline.push_back(Milliseconds(Clock::now() - start));
  }
  pango_font_description_free(font);
  const double treeMs = Median(tree), cachedMs = Median(cached), directMs = Median(baseline);

  std::printf("bench render frame_ms %.3f ms\n", treeMs);
  std::printf("bench render cached_frame_ms %.3f ms\n", cachedMs);
  std::printf("bench render direct_cairo_pango_ms %.3f ms\n", directMs);
  std::printf("ratio render frame_ms %.3f\n", treeMs / directMs);
  return 0;
}
