#include "Platform/CoreGraphics/CGTextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <limits>

#include "Platform/CoreGraphics/PangoSupport.h"

namespace CoreGraphics {
namespace {

CGFloat FromPango(int units) { return units / static_cast<CGFloat>(PANGO_SCALE); }

}  // namespace

CGTextLayout::CGTextLayout() : layout_(pango_layout_new(ThreadPangoContext())) {
  pango_layout_set_single_paragraph_mode(layout_.get(), FALSE);
}

CGTextLayout::CGTextLayout(std::string_view text, const CGFont& font) : CGTextLayout() {
  SetFont(font);
  SetText(text);
}

void CGTextLayout::SetText(std::string_view text) {
  pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
  ApplyWidth();
}

void CGTextLayout::SetFont(const CGFont& font) {
  pango_layout_set_font_description(layout_.get(), font.Description());
  ApplyWidth();
}

void CGTextLayout::SetWidth(std::optional<CGFloat> width) {
  width_ = width;
  ApplyWidth();
}

void CGTextLayout::ApplyWidth() {
  const CGFloat widest = std::numeric_limits<int>::max() / PANGO_SCALE;
  const CGFloat given = width_ && *width_ > 0 ? std::min(*width_, widest) : 0;  // also for no number
  const int units = width_ ? static_cast<int>(given * PANGO_SCALE) : -1;
  pango_layout_set_width(layout_.get(), units);
  if (!width_) return;
  // The text library's line breaking can abort the process (a failed
  // assertion) where it must break a line narrower than one of its
  // characters: a space before a combining mark of another script, two
  // points wide, is enough. So under one em, text that must be broken is
  // laid out unbroken instead (such lines hold a character or less anyway;
  // Size still reports at most the width, and callers clip to it). Text
  // that fits keeps the width, which its alignment needs.
  const PangoFontDescription* font = pango_layout_get_font_description(layout_.get());
  const CGFloat em = font ? FromPango(pango_font_description_get_size(font)) : 0;
  if (given >= em) return;
  pango_layout_set_width(layout_.get(), -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  if (logical.width <= units) pango_layout_set_width(layout_.get(), units);
}

void CGTextLayout::SetWrap(Wrap wrap) {
  pango_layout_set_wrap(layout_.get(), wrap == Wrap::Word ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);
}

void CGTextLayout::SetEllipsize(Ellipsize ellipsize) {
  static constexpr PangoEllipsizeMode kModes[] = {PANGO_ELLIPSIZE_NONE, PANGO_ELLIPSIZE_START, PANGO_ELLIPSIZE_MIDDLE,
                                                  PANGO_ELLIPSIZE_END};
  pango_layout_set_ellipsize(layout_.get(), kModes[static_cast<int>(ellipsize)]);
}

void CGTextLayout::SetAlignment(Alignment alignment) {
  static constexpr PangoAlignment kAlignments[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
  pango_layout_set_alignment(layout_.get(), kAlignments[static_cast<int>(alignment)]);
}

void CGTextLayout::SetMaxLines(int lines) {
  maxLines_ = std::max(lines, 0);
  // Pango shortens to a line count itself only while ellipsizing; without
  // it the extra lines are cut off by Size() and Draw().
  pango_layout_set_height(layout_.get(), maxLines_ > 0 ? -maxLines_ : -1);
}

CGSize CGTextLayout::Size() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  CGFloat height = FromPango(logical.height);
  if (maxLines_ > 0 && pango_layout_get_line_count(layout_.get()) > maxLines_) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    for (int i = 1; i < maxLines_; ++i) pango_layout_iter_next_line(iter);
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    pango_layout_iter_free(iter);
    height = FromPango(bottom);
  }
  CGFloat width = FromPango(logical.width);
  if (width_) width = std::min(width, *width_);
  return {width, height};
}

CGFloat CGTextLayout::Baseline() const { return FromPango(pango_layout_get_baseline(layout_.get())); }

int CGTextLayout::LineCount() const {
  const int lines = pango_layout_get_line_count(layout_.get());
  return maxLines_ > 0 ? std::min(lines, maxLines_) : lines;
}

CGFloat CGTextLayout::NaturalWidth() const {
  PangoLayoutPtr copy(pango_layout_copy(layout_.get()));
  pango_layout_set_width(copy.get(), -1);
  pango_layout_set_height(copy.get(), -1);
  PangoRectangle logical;
  pango_layout_get_extents(copy.get(), nullptr, &logical);
  return FromPango(logical.width);
}

std::optional<CGFloat> CGTextLayout::WholeLineWidth() const {
  if (pango_layout_get_line_count(layout_.get()) != 1 || pango_layout_is_ellipsized(layout_.get())) return std::nullopt;
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  return FromPango(logical.width);
}

void CGTextLayout::Draw(cairo_t* cr, CGPoint origin) const {
  const bool cut = maxLines_ > 0 && pango_layout_get_line_count(layout_.get()) > maxLines_;
  cairo_save(cr);
  if (cut) {
    const CGSize size = Size();
    cairo_rectangle(cr, origin.X - size.Height, origin.Y, size.Width + 2 * size.Height + (width_ ? *width_ : 0),
                    size.Height);
    cairo_clip(cr);
  }
  cairo_move_to(cr, origin.X, origin.Y);
  pango_cairo_show_layout(cr, layout_.get());
  cairo_restore(cr);
}

void CGTextLayout::AddToPath(cairo_t* cr, CGPoint origin) const {
  cairo_move_to(cr, origin.X, origin.Y);
  pango_cairo_layout_path(cr, layout_.get());
}

}  // namespace CoreGraphics
