/*
 * Draws one screen of song cells straight with Cairo and Pango into an image surface owned by the
 * object. The constructor sizes that surface in pixels and scales its context so all drawing is in
 * points, then makes the three Pango layouts that every piece of text reuses. Each Draw repaints
 * the whole frame from a ScreenPicture. It paints the background, then each cell's texts,
 * separator and accessory, then the header over the cells, then the index, all clipped to the
 * table area. The destructor frees the layouts before the context and the surface.
 */
#include "bench/table/DirectCells.h"

#include <cmath>

namespace TableBench {
namespace {

// The absolute size is in user units, so under the context's scale it is in points. End
// ellipsizing takes effect once Text sets a width.
PangoLayout* LayoutIn(cairo_t* cairo, const char* family, double size, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cairo);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family_static(font, family);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  return layout;
}

// The right-hand strip kept for the section index, and the square taken by the accessory button.
constexpr double kIndexWidth = 24;
constexpr double kAccessorySize = 29;

}  // namespace

// Pixel size is the point size times scale, rounded. For example, 320 x 480 at scale 2 gives 640 x
// 960.
DirectCells::DirectCells(double width, double height, double tableTop, double scale)
    : width_(width), height_(height), tableTop_(tableTop) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                        static_cast<int>(std::lround(height * scale)));
  cairo_ = cairo_create(surface_);
  cairo_scale(cairo_, scale, scale);
  title_ = LayoutIn(cairo_, "DejaVu Sans", 18, true);
  detail_ = LayoutIn(cairo_, "DejaVu Sans", 14, false);
  index_ = LayoutIn(cairo_, "DejaVu Sans", 12, true);
}

DirectCells::~DirectCells() {
  g_object_unref(index_);
  g_object_unref(detail_);
  g_object_unref(title_);
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

// Draws in the current source colour. The width is given in Pango units, and text beyond it ends
// in an ellipsis.
void DirectCells::Text(PangoLayout* layout, const std::string& text, double x, double y, double width) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  cairo_move_to(cairo_, x, y);
  pango_cairo_show_layout(cairo_, layout);
}

void DirectCells::Draw(const ScreenPicture& screen) {
  cairo_t* cr = cairo_;
  // The window's black strip above the table, the table white.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, tableTop_, width_, height_ - tableTop_);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 0, tableTop_, width_, height_ - tableTop_);
  // The clip keeps cells that are partly above tableTop from drawing over the strip; cairo_restore
  // removes it.
  cairo_clip(cr);
  for (const CellPicture& cell : screen.Cells) {
    // 10 points of padding on each side plus the accessory. For a 296-point cell this leaves 296 -
    // 20 - 29 = 247.
    const double textWidth = cell.Width - 20 - kAccessorySize;
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(title_, cell.Title, cell.X + 10, cell.Y + 2, textWidth);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    Text(detail_, cell.Detail, cell.X + 10, cell.Y + 24, textWidth);
    // The separator under the cell.
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_rectangle(cr, cell.X, cell.Y + cell.Height - 1, cell.Width, 1);
    cairo_fill(cr);
    // The detail-disclosure button: a blue disc with a white chevron.
    const double cx = cell.X + cell.Width - kAccessorySize / 2 - 6;
    const double cy = cell.Y + cell.Height / 2;
    cairo_set_source_rgb(cr, 0.14, 0.44, 0.85);
    cairo_arc(cr, cx, cy, kAccessorySize / 2 - 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cx - 3, cy - 6);
    cairo_line_to(cr, cx + 3, cy);
    cairo_line_to(cr, cx - 3, cy + 6);
    cairo_stroke(cr);
  }
  // The floating section header over the cells.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, screen.HeaderY, 0, screen.HeaderY + screen.HeaderHeight);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.56, 0.61, 0.67);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.69, 0.73, 0.77);
  cairo_set_source(cr, shade);
  cairo_rectangle(cr, 0, screen.HeaderY, width_, screen.HeaderHeight);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  cairo_set_source_rgb(cr, 1, 1, 1);
  Text(title_, screen.HeaderTitle, 12, screen.HeaderY, width_ - 24);
  // The section index down the right edge.
  const double step = (height_ - tableTop_) / static_cast<double>(screen.IndexTitles.size() + 1);
  cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
  for (std::size_t i = 0; i < screen.IndexTitles.size(); ++i) {
    Text(index_, screen.IndexTitles[i], width_ - kIndexWidth + 6, tableTop_ + step * static_cast<double>(i + 1) - 7,
         kIndexWidth - 6);
  }
  cairo_restore(cr);
  cairo_surface_flush(surface_);
}

}  // namespace TableBench
