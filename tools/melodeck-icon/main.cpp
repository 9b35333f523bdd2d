// melodeck-icon FOLDER: draws the program's icon into FOLDER as the desktop's
// icon theme wants it: melodeck.svg (scalable) and melodeck-N.png for N in
// 48, 64, 128 and 256 pixels. Our own drawing: a rounded square in a deep
// gradient holding two beamed notes over a record's grooves.

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Draws the icon into a square of side `size` at the origin.
void DrawIcon(cairo_t* cr, double size) {
  const double s = size / 256.0;  // designed on a 256-unit grid
  cairo_scale(cr, s, s);

  // The tile: a rounded square, a vertical gradient from indigo to violet.
  const double inset = 16, side = 224, radius = 48;
  cairo_new_sub_path(cr);
  cairo_arc(cr, inset + side - radius, inset + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, inset + side - radius, inset + side - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, inset + radius, inset + side - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, inset + radius, inset + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, inset, 0, inset + side);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.20, 0.16, 0.55);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.52, 0.18, 0.62);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);

  // A record's grooves behind the notes.
  cairo_set_line_width(cr, 4);
  for (double r = 36; r <= 92; r += 14) {
    cairo_arc(cr, 128, 132, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10 + (r - 36) / 600);
    cairo_stroke(cr);
  }

  // Two beamed notes in white.
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const double x : {92.0, 164.0}) {
    cairo_save(cr);
    cairo_translate(cr, x, x == 92.0 ? 176 : 160);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.35, 1);
    cairo_arc(cr, 0, 0, 17, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 106, 78, 10, 100);   // first stem
  cairo_rectangle(cr, 178, 62, 10, 100);   // second stem
  cairo_fill(cr);
  cairo_move_to(cr, 106, 78);               // the beam
  cairo_line_to(cr, 188, 62);
  cairo_line_to(cr, 188, 86);
  cairo_line_to(cr, 106, 102);
  cairo_close_path(cr);
  cairo_fill(cr);
}

bool WritePng(const std::filesystem::path& file, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr, size);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

bool WriteSvg(const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), 256, 256);
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr, 256);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: melodeck-icon FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  bool ok = WriteSvg(folder / "melodeck.svg");
  for (const int size : {48, 64, 128, 256}) ok = WritePng(folder / ("melodeck-" + std::to_string(size) + ".png"), size) && ok;
  if (!ok) std::fprintf(stderr, "melodeck-icon: could not write the icons into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
