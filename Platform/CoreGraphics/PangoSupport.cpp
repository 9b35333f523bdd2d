#include "Platform/CoreGraphics/PangoSupport.h"

#include <pango/pangocairo.h>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {

PangoContext* ThreadPangoContext() {
  thread_local PangoContextPtr context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Start from the options of the pixel surfaces everything is drawn into
    // at last, so that drawing kept in a recording is painted with the same
    // fonts at any offset.
    cairo_font_options_t* options = cairo_font_options_create();
    CairoSurfacePtr pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo_surface_get_font_options(pixels.get(), options);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(made, FALSE);
    return PangoContextPtr(made);
  }();
  return context.get();
}

}  // namespace CoreGraphics
