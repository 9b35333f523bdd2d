#pragma once
// The calling thread's Pango context, set up for device-independent text
// metrics: no hinting, unrounded glyph positions, grey antialiasing. Made on
// first use in each thread and kept until the thread ends.

#include <pango/pango.h>

namespace CoreGraphics {

PangoContext* ThreadPangoContext();

}  // namespace CoreGraphics
