#pragma once
// Paints an image through a transform that resamples it (scaled, turned or
// off whole pixels) so that every pixel comes out the same however the
// painting is clipped.
//
// Where a resampled image is painted straight, its sample positions are
// rounded to fixed point from the painted area, and the area is the clip's:
// a box redraw of a frame that cuts the image then samples a hair away from
// a drawing of the whole frame, and a pixel can come out a level apart.
// Here the image is first resampled over the whole device box it covers
// (on a surface of its own, so the rounding depends on the placement alone),
// and those pixels are then put on one for one through the clip, in full
// renders and box redraws alike. Placements whose samples fall exactly on
// fixed point positions are painted straight (they do not depend on the
// clip), and so is an image too large for a box of its own (past 2048 x 2048
// device pixels).
//
// Any thread; the context and the image belong to the caller.

#include <cairo.h>

namespace CoreGraphics {

// Whether an axis-aligned scaling `m` (user to device, as cairo_get_matrix
// gives it) samples the image at the same points wherever the painting is
// clipped: its scale has at most 15 and its translation at most 16 binary
// fraction digits.
bool SamplesExactly(const cairo_matrix_t& m);

// Paints `image` (pixel (0, 0) at the user space origin, one pixel per unit)
// with its edges padded, filtered as `filter`, at `alpha` through `cr`'s
// transform, clip and operator. The caller's clip keeps the painting to the
// image's own pixels.
void PaintResampled(cairo_t* cr, cairo_surface_t* image, cairo_filter_t filter, double alpha);

}  // namespace CoreGraphics
