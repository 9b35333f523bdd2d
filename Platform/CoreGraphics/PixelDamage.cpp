/*
 * Keeps the damage as boxes that never overlap. Add clips a rectangle to the frame, then folds in
 * each stored box that Merge accepts until none is left, and only then stores it. A stored box
 * that overlapped the result would have been folded in, so the boxes stay disjoint and Area can
 * simply sum them.
 */
#include "Platform/CoreGraphics/PixelDamage.h"

#include <algorithm>

namespace CoreGraphics {
namespace {

bool Overlap(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Touch(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  // Unlike Overlap, a shared edge or corner counts here.
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

cairo_rectangle_int_t Union(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

long long AreaOf(const cairo_rectangle_int_t& r) { return static_cast<long long>(r.width) * r.height; }

// Overlapping boxes always merge; boxes that only touch merge when their
// bounding box covers no pixel outside them (side by side over one span).
bool Merge(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  if (Overlap(a, b)) return true;
  // E.g. {0,0,10,10} and {10,0,5,10} give a 15 x 10 union of area 150 = 100 + 50, so they merge.
  // With {10,0,5,4} the union is still 150 but the boxes hold only 120, so they stay apart, as do
  // boxes meeting at a corner.
  return Touch(a, b) && AreaOf(Union(a, b)) == AreaOf(a) + AreaOf(b);
}

}  // namespace

cairo_rectangle_int_t PixelIntersection(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) noexcept {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only share an edge also give the all-zero rectangle.
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

void PixelDamage::Add(cairo_rectangle_int_t rect) {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.width, width_), y1 = std::min(rect.y + rect.height, height_);
  if (x1 <= x0 || y1 <= y0) return;
  rect = {x0, y0, x1 - x0, y1 - y0};
  // Merge with every box it meets; a merged box can meet others, so repeat.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (Merge(*it, rect)) {
        rect = Union(*it, rect);
        // Erasing invalidates the iterator, so the scan starts over; the grown box may now meet
        // boxes already passed.
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(rect);
}

void PixelDamage::AddEverything() {
  rects_.clear();
  // A frame with no pixels stays empty.
  if (width_ > 0 && height_ > 0) rects_.push_back({0, 0, width_, height_});
}

bool PixelDamage::Everything() const noexcept {
  // Sees only a single full-frame box, as AddEverything leaves it or merging grows it.
  return rects_.size() == 1 && rects_[0].x == 0 && rects_[0].y == 0 && rects_[0].width == width_ &&
         rects_[0].height == height_;
}

long long PixelDamage::Area() const noexcept {
  long long area = 0;
  for (const auto& r : rects_) area += static_cast<long long>(r.width) * r.height;
  return area;
}

}  // namespace CoreGraphics
