// Text from outside (titles and names from the service or the database,
// typed text) laid out and drawn, as any bytes with any of the layout's
// settings: no crash, sizes finite and not negative, no wider than a given
// width, and no more lines than a line limit allows.
//
// Input: a settings byte (wrap, ellipsizing, alignment), a width byte (0:
// unbounded, else that many points times two), a line-limit byte (0 to 3),
// then the text. The text library is not instrumented, so the same text also
// goes through the string measuring and drawing the views use (every line
// break mode, a box as high as the line-limit byte's lines, one line at the
// width), where our own code picks widths, line counts and truncation.
//
// Text that is not UTF-8 makes the text library warn on every layout (it
// then shows the text with replacement characters); the warnings are
// silenced here so the fuzzer is not slowed by them.

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace {

using CoreGraphics::CGTextLayout;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Measure(CoreGraphics::CGFloat value) { return std::isfinite(value) && value >= 0; }

// Drops warnings; anything graver goes out as usual.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (level & G_LOG_LEVEL_WARNING) return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

// The font library's caches, made once per process and never freed, are not
// leaks (as in the tests' suppressions).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool silenced = (g_log_set_writer_func(WriteLog, nullptr, nullptr), true);
  (void)silenced;
  if (size < 3) return 0;
  const std::uint8_t settings = data[0];
  const int width = data[1] * 2;
  const int lines = data[2] % 4;
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  CGTextLayout layout(text, CoreGraphics::CGFont(13 + settings % 3 * 4, settings & 0x80));
  layout.SetWrap(settings & 1 ? CGTextLayout::Wrap::Character : CGTextLayout::Wrap::Word);
  layout.SetEllipsize(static_cast<CGTextLayout::Ellipsize>(settings >> 1 & 3));
  layout.SetAlignment(static_cast<CGTextLayout::Alignment>((settings >> 3 & 3) % 3));
  if (width > 0) layout.SetWidth(width);
  layout.SetMaxLines(lines);

  const auto measured = layout.Size();
  Require(Measure(measured.Width) && Measure(measured.Height) && Measure(layout.NaturalWidth()));
  Require(std::isfinite(layout.Baseline()));
  if (width > 0) Require(measured.Width <= width);
  Require(layout.LineCount() >= 1 && (lines == 0 || layout.LineCount() <= lines));

  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
  cairo_t* cr = cairo_create(surface);
  layout.Draw(cr, {2, 2});
  cairo_new_path(cr);
  layout.AddToPath(cr, {2, 2});
  Require(cairo_status(cr) == CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);

  const auto mode = static_cast<UIKit::UILineBreakMode>(settings % 6);
  const auto alignment = static_cast<UIKit::UITextAlignment>((settings >> 3 & 3) % 3);
  const auto font = settings & 0x40 ? UIKit::UIFont::BoldSystemFontOfSize(13 + settings % 3 * 4)
                                    : UIKit::UIFont::SystemFontOfSize(13 + settings % 3 * 4);
  const UIKit::CGFloat boxWidth = width > 0 ? width : 1e6;
  const UIKit::CGFloat boxHeight = lines == 0 ? 1e6 : lines * font->LineHeight();
  const UIKit::CGSize sizes[] = {
      UIKit::SizeWithFont(text, *font),
      UIKit::SizeWithFont(text, *font, boxWidth, mode),
      UIKit::SizeWithFont(text, *font, UIKit::CGSize{boxWidth, boxHeight}, mode),
  };
  for (const auto& size : sizes) Require(Measure(size.Width) && Measure(size.Height));
  Require(sizes[1].Width <= std::ceil(boxWidth) && sizes[2].Width <= std::ceil(boxWidth));
  Require(UIKit::LinesFitting(*font, boxHeight) == (lines == 0 ? 0 : std::max(1, lines)));

  UIKit::UIGraphicsBeginImageContext({64, 32});
  const auto drawn = UIKit::DrawInRect(text, {{1, 1}, {boxWidth, boxHeight}}, *font, mode, alignment);
  const auto line = UIKit::DrawAtPoint(text, {1, 1}, boxWidth, *font, mode);
  UIKit::DrawAtPoint(text, {1, 1}, *font);
  UIKit::UIGraphicsEndImageContext();
  Require(drawn.Width <= std::ceil(boxWidth) && line.Width <= std::ceil(boxWidth));
  return 0;
}
