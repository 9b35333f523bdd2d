#pragma once
// The table's second baseline: one screen of song cells drawn straight
// with Cairo and Pango, with none of our view code in between. It draws what
// a scrolled frame showed: each visible cell's title, detail, separator and
// detail-disclosure button, the floating section header and the section
// index, in the same fonts and at the same scale (cells end where the
// index begins).
//
// Not thread-safe; one instance per thread.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace TableBench {

// A visible cell, in window points.
struct CellPicture {
  double X = 0, Y = 0, Width = 0, Height = 0;
  std::string Title, Detail;
};

// What one frame shows.
struct ScreenPicture {
  std::vector<CellPicture> Cells;
  double HeaderY = 0, HeaderHeight = 0;
  std::string HeaderTitle;
  std::vector<std::string> IndexTitles;
};

class DirectCells {
 public:
  // A `width` x `height` point screen drawn at `scale`; the table starts
  // `tableTop` points down.
  DirectCells(double width, double height, double tableTop, double scale);
  ~DirectCells();
  DirectCells(const DirectCells&) = delete;
  DirectCells& operator=(const DirectCells&) = delete;

  // Draws `screen` into the one frame buffer, completely, and flushes it.
  void Draw(const ScreenPicture& screen);
  cairo_surface_t* Surface() const noexcept { return surface_; }

 private:
  void Text(PangoLayout* layout, const std::string& text, double x, double y, double width);

  const double width_, height_, tableTop_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  PangoLayout* title_ = nullptr;   // bold 18 pt
  PangoLayout* detail_ = nullptr;  // 14 pt
  PangoLayout* index_ = nullptr;   // bold 12 pt
};

}  // namespace TableBench
