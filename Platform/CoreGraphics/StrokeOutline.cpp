/*
 * Turns a flattened path into a closed outline of its stroke, with miter joins that fall back to
 * bevels and flat ends. Subpaths splits the path into polylines and drops duplicate points. A
 * closed polyline gives an outer ring and an inner ring reversed. An open one gives a single band:
 * its left offset forward, then its right offset back.
 */
#include "Platform/CoreGraphics/StrokeOutline.h"

#include <cmath>
#include <vector>

namespace CoreGraphics {
namespace {

struct Polyline {
  std::vector<CGPoint> points;
  bool closed = false;
};

std::vector<Polyline> Subpaths(const cairo_path_t& path) {
  std::vector<Polyline> out;
  // Each record spans header.length entries: the header, then its points.
  for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
    const cairo_path_data_t& d = path.data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO: out.push_back({{{path.data[i + 1].point.x, path.data[i + 1].point.y}}, false}); break;
      case CAIRO_PATH_LINE_TO:
        // A line before any move starts a polyline anyway.
        if (out.empty()) out.emplace_back();
        out.back().points.push_back({path.data[i + 1].point.x, path.data[i + 1].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!out.empty()) out.back().closed = true;
        break;
      case CAIRO_PATH_CURVE_TO: break;  // a flattened path has none
    }
  }
  // Drop repeated points, and a closing point equal to the first.
  for (Polyline& line : out) {
    std::vector<CGPoint> kept;
    for (const CGPoint& p : line.points) {
      // Near-equal points are dropped so that every segment has a length for Normal to divide by.
      if (kept.empty() || std::hypot(p.X - kept.back().X, p.Y - kept.back().Y) > 1e-9) kept.push_back(p);
    }
    // A closing point equal to the first would add a zero-length segment at the seam.
    if (line.closed && kept.size() > 1 && std::hypot(kept.front().X - kept.back().X, kept.front().Y - kept.back().Y) < 1e-9) {
      kept.pop_back();
    }
    line.points = std::move(kept);
  }
  return out;
}

CGPoint Normal(CGPoint a, CGPoint b) {
  const CGFloat dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
  // Unit normal on the left of a to b, i.e. (-dy, dx) scaled to length 1.
  return {-dy / length, dx / length};
}

// Offsets the join at `p` between normals n0 and n1 by distance d.
void AddJoin(std::vector<CGPoint>& out, CGPoint p, CGPoint n0, CGPoint n1, CGFloat d, CGFloat miterLimit) {
  const CGFloat dot = n0.X * n1.X + n0.Y * n1.Y;
  const CGFloat denominator = 1 + dot;
  // Miter length relative to the line width is 1 / cos(half the turn).
  if (denominator > 1e-9 && std::sqrt(2 / denominator) <= miterLimit) {
    out.push_back({p.X + d * (n0.X + n1.X) / denominator, p.Y + d * (n0.Y + n1.Y) / denominator});
  } else {
    // Bevel: the ends of both offset segments, joined by a straight cut.
    out.push_back({p.X + d * n0.X, p.Y + d * n0.Y});
    out.push_back({p.X + d * n1.X, p.Y + d * n1.Y});
  }
}

std::vector<CGPoint> OffsetClosed(const std::vector<CGPoint>& pts, CGFloat d, CGFloat miterLimit) {
  std::vector<CGPoint> out;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Indices wrap, so the first and last points also get joins.
    const CGPoint prev = pts[(i + n - 1) % n], here = pts[i], next = pts[(i + 1) % n];
    AddJoin(out, here, Normal(prev, here), Normal(here, next), d, miterLimit);
  }
  return out;
}

std::vector<CGPoint> OffsetOpen(const std::vector<CGPoint>& pts, CGFloat d, CGFloat miterLimit) {
  std::vector<CGPoint> out;
  const std::size_t n = pts.size();
  // The ends sit straight across the end segments, with no cap beyond the points.
  const CGPoint first = Normal(pts[0], pts[1]);
  out.push_back({pts[0].X + d * first.X, pts[0].Y + d * first.Y});
  for (std::size_t i = 1; i + 1 < n; ++i) {
    AddJoin(out, pts[i], Normal(pts[i - 1], pts[i]), Normal(pts[i], pts[i + 1]), d, miterLimit);
  }
  const CGPoint last = Normal(pts[n - 2], pts[n - 1]);
  out.push_back({pts[n - 1].X + d * last.X, pts[n - 1].Y + d * last.Y});
  return out;
}

void AddRing(CGPath& path, const std::vector<CGPoint>& ring) {
  if (ring.empty()) return;
  path.MoveToPoint(ring[0].X, ring[0].Y);
  for (std::size_t i = 1; i < ring.size(); ++i) path.AddLineToPoint(ring[i].X, ring[i].Y);
  path.CloseSubpath();
}

}  // namespace

CGPath StrokeOutline(const cairo_path_t& flatPath, CGFloat lineWidth, CGFloat miterLimit) {
  CGPath outline;
  const CGFloat half = lineWidth / 2;
  if (half <= 0 || flatPath.status != CAIRO_STATUS_SUCCESS) return outline;
  for (const Polyline& line : Subpaths(flatPath)) {
    // One point strokes nothing here.
    if (line.points.size() < 2) continue;
    // A closed polyline of two points is a line there and back, so it is stroked as an open band.
    if (line.closed && line.points.size() >= 3) {
      AddRing(outline, OffsetClosed(line.points, half, miterLimit));
      std::vector<CGPoint> inner = OffsetClosed(line.points, -half, miterLimit);
      // The inner ring runs the other way, so under either fill rule it bounds a hole.
      AddRing(outline, std::vector<CGPoint>(inner.rbegin(), inner.rend()));
    } else {
      std::vector<CGPoint> band = OffsetOpen(line.points, half, miterLimit);
      const std::vector<CGPoint> back = OffsetOpen(line.points, -half, miterLimit);
      // The right side reversed closes the band around the line.
      band.insert(band.end(), back.rbegin(), back.rend());
      AddRing(outline, band);
    }
  }
  return outline;
}

}  // namespace CoreGraphics
