#pragma once
// Owning handles for the Cairo and Pango objects the drawing code keeps.
// Each releases its object with the library's own unref call.

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace CoreGraphics {

// The longest side, in pixels, an image surface can have.
constexpr int kLargestSurfaceSide = 32767;

struct CairoDeleter {
  void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
  void operator()(cairo_pattern_t* pattern) const noexcept { cairo_pattern_destroy(pattern); }
  void operator()(cairo_path_t* path) const noexcept { cairo_path_destroy(path); }
  void operator()(cairo_region_t* region) const noexcept { cairo_region_destroy(region); }
  void operator()(PangoFontDescription* description) const noexcept { pango_font_description_free(description); }
  void operator()(PangoLayout* layout) const noexcept { g_object_unref(layout); }
  void operator()(PangoContext* context) const noexcept { g_object_unref(context); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;
using CairoPathPtr = std::unique_ptr<cairo_path_t, CairoDeleter>;
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoDeleter>;
using PangoFontDescriptionPtr = std::unique_ptr<PangoFontDescription, CairoDeleter>;
using PangoLayoutPtr = std::unique_ptr<PangoLayout, CairoDeleter>;
using PangoContextPtr = std::unique_ptr<PangoContext, CairoDeleter>;

}  // namespace CoreGraphics
