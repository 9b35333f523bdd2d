#pragma once
// Lays out and draws a run of UTF-8 text in one font: the Pango layout that
// every text measurement and text drawing of the program goes through, so
// that what is measured is what is drawn.
//
// Layouts are made for device-independent metrics (no hinting, unrounded
// glyph positions): a size measured here holds at any drawing scale.
// A layout belongs to the thread that made it; each thread has its own Pango
// context behind the scenes.

#include <cairo.h>

#include <optional>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {

class CGTextLayout {
 public:
  enum class Wrap { Word, Character };
  enum class Ellipsize { None, Start, Middle, End };
  enum class Alignment { Left, Center, Right };

  CGTextLayout();
  CGTextLayout(std::string_view text, const CGFont& font);

  void SetText(std::string_view text);
  void SetFont(const CGFont& font);
  // Wrapping or ellipsizing width; none lays out one unbounded line per
  // paragraph, and so does a width under the font's size (an em) that the
  // text does not fit in: no line can be broken to fit that.
  void SetWidth(std::optional<CGFloat> width);
  void SetWrap(Wrap wrap);
  void SetEllipsize(Ellipsize ellipsize);
  void SetAlignment(Alignment alignment);
  // At most `lines` lines (0: no limit); with ellipsizing the last shown line
  // ends in an ellipsis.
  void SetMaxLines(int lines);

  // The logical size of the laid-out text (width of the widest line, sum of
  // the line heights).
  CGSize Size() const;
  // Distance from the top to the first line's baseline.
  CGFloat Baseline() const;
  int LineCount() const;
  // Width the text would take on one unbounded line.
  CGFloat NaturalWidth() const;
  // That width without laying the text out again, when this layout shows it
  // whole on one line (no line broken, nothing cut off by ellipsizing);
  // none otherwise.
  std::optional<CGFloat> WholeLineWidth() const;

  // Draws with the layout's top-left corner at `origin`, filling with the
  // context's current source.
  void Draw(cairo_t* cr, CGPoint origin) const;
  // Adds the glyph outlines to the current path instead.
  void AddToPath(cairo_t* cr, CGPoint origin) const;

 private:
  // Hands the width to the text library, or none where SetWidth says.
  void ApplyWidth();

  PangoLayoutPtr layout_;
  std::optional<CGFloat> width_;
  int maxLines_ = 0;
};

}  // namespace CoreGraphics
