/*
 * Measures and draws strings for views. Each entry point builds a CGTextLayout through
 * MakeTextLayout from the shown text, the font, an optional width, a line-break mode and a line
 * count. It then reads the layout's size or fills the layout into the current graphics context.
 * Returned sizes are rounded up to whole points, and a returned width never exceeds the width
 * asked for. When there is no current context, the drawing calls skip drawing but still return the
 * size.
 */
#include "Platform/UIKit/UIStringDrawing.h"

#include <cmath>
#include <string>

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

using CoreGraphics::CGTextLayout;

// A width or height at or above this counts as no limit: MakeTextLayout then sets no width, and
// LinesFitting returns 0.
constexpr CGFloat kUnbounded = 1e6;

// The tiny subtraction stops float noise on a whole size from adding a point: 20.0000001 gives 20,
// while 20.1 gives 21.
CGSize Ceil(CGSize size) { return {std::ceil(size.Width - 1e-6), std::ceil(size.Height - 1e-6)}; }

bool Truncates(UILineBreakMode mode) {
  return mode == UILineBreakMode::HeadTruncation || mode == UILineBreakMode::TailTruncation ||
         mode == UILineBreakMode::MiddleTruncation;
}

bool IsLineSeparator(std::string_view text, std::size_t at) {
  // U+2028 and U+2029, which the text library breaks lines at.
  return text.compare(at, 3, "\xE2\x80\xA8") == 0 || text.compare(at, 3, "\xE2\x80\xA9") == 0;
}

// The text as drawn: a control character has no glyph, and would show as a
// box, so it is a space; on one line, so is every line break, so that the
// line shows the whole text (cut by the line's own mode) and not only what
// comes before the first break. Several lines keep newlines and tabs.
std::string ShownText(std::string_view text, bool oneLine) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // C0 control bytes and DEL; in one-line mode, "a\nb" is shown as "a b".
    if (byte < 0x20 || byte == 0x7F) {
      shown += !oneLine && (byte == '\n' || byte == '\t') ? static_cast<char>(byte) : ' ';
    } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F &&
               static_cast<unsigned char>(text[at + 1]) >= 0x80) {
      shown += ' ';  // U+0080 to U+009F
      // Skips the second byte of the two-byte sequence just replaced.
      ++at;
    } else if (oneLine && IsLineSeparator(text, at)) {
      shown += ' ';
      // Skips the separator's other two bytes, since only one space replaces all three.
      at += 2;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace

int LinesFitting(const UIFont& font, CGFloat height) {
  if (height >= kUnbounded) return 0;
  const CGFloat line = font.LineHeight();
  // The half point lets a height just short of whole lines still count them, and at least one line
  // is always allowed. With a 17-point line, height 33.5 gives floor(34 / 17) = 2, and height 10
  // gives 0, which is raised to 1.
  return std::max(1, static_cast<int>(std::floor((height + 0.5) / line)));
}

CGTextLayout MakeTextLayout(std::string_view text, const UIFont& font, std::optional<CGFloat> width,
                            UILineBreakMode mode, UITextAlignment alignment, int maxLines) {
  CGTextLayout layout(ShownText(text, maxLines == 1), font.Font());
  layout.SetAlignment(static_cast<CGTextLayout::Alignment>(alignment));
  // Every mode except CharacterWrap wraps by word, including the truncating modes and Clip.
  layout.SetWrap(mode == UILineBreakMode::CharacterWrap ? CGTextLayout::Wrap::Character : CGTextLayout::Wrap::Word);
  switch (mode) {
    case UILineBreakMode::HeadTruncation: layout.SetEllipsize(CGTextLayout::Ellipsize::Start); break;
    case UILineBreakMode::TailTruncation: layout.SetEllipsize(CGTextLayout::Ellipsize::End); break;
    case UILineBreakMode::MiddleTruncation: layout.SetEllipsize(CGTextLayout::Ellipsize::Middle); break;
    default: layout.SetEllipsize(CGTextLayout::Ellipsize::None); break;
  }
  if (width && *width < kUnbounded) layout.SetWidth(*width);
  layout.SetMaxLines(maxLines);
  return layout;
}

CGSize SizeWithFont(std::string_view text, const UIFont& font) {
  return Ceil(MakeTextLayout(text, font, std::nullopt, UILineBreakMode::Clip, UITextAlignment::Left, 1).Size());
}

CGSize SizeWithFont(std::string_view text, const UIFont& font, CGFloat width, UILineBreakMode mode) {
  // One line: truncating modes shorten it, the others cut it at the width.
  const UILineBreakMode line = Truncates(mode) ? mode : UILineBreakMode::Clip;
  // A width is passed only when the mode truncates, so the ellipsis has a limit to work against.
  // Otherwise the line is laid out at full length and cut to the width afterwards.
  CGSize size = MakeTextLayout(text, font, Truncates(mode) ? std::optional(width) : std::nullopt, line,
                               UITextAlignment::Left, 1)
                    .Size();
  size.Width = std::min(size.Width, width);
  return Ceil(size);
}

CGSize SizeWithFont(std::string_view text, const UIFont& font, CGSize constraint, UILineBreakMode mode) {
  // The height constraint becomes a line count, so text beyond the lines that fit is cut or
  // ellipsized by the mode.
  const CGSize size =
      MakeTextLayout(text, font, constraint.Width, mode, UITextAlignment::Left, LinesFitting(font, constraint.Height))
          .Size();
  return Ceil({std::min(size.Width, constraint.Width), size.Height});
}

CGSize DrawAtPoint(std::string_view text, CGPoint point, const UIFont& font) {
  const CGTextLayout layout = MakeTextLayout(text, font, std::nullopt, UILineBreakMode::Clip, UITextAlignment::Left, 1);
  if (auto* context = UIGraphicsGetCurrentContext()) context->FillTextLayout(layout, point);
  return Ceil(layout.Size());
}

CGSize DrawAtPoint(std::string_view text, CGPoint point, CGFloat width, const UIFont& font, UILineBreakMode mode) {
  const bool truncates = Truncates(mode);
  const CGTextLayout layout = MakeTextLayout(text, font, truncates ? std::optional(width) : std::nullopt,
                                             truncates ? mode : UILineBreakMode::Clip, UITextAlignment::Left, 1);
  CGSize size = layout.Size();
  size.Width = std::min(size.Width, width);
  if (auto* context = UIGraphicsGetCurrentContext()) {
    context->SaveGState();
    // The clip hides whatever a non-truncating line draws past the width; the layout itself was
    // given no width.
    context->ClipToRect({point, {width, size.Height}});
    context->FillTextLayout(layout, point);
    context->RestoreGState();
  }
  return Ceil(size);
}

CGSize DrawInRect(std::string_view text, const CGRect& rect, const UIFont& font, UILineBreakMode mode,
                  UITextAlignment alignment) {
  const CGTextLayout layout =
      MakeTextLayout(text, font, rect.Width(), mode, alignment, LinesFitting(font, rect.Height()));
  if (auto* context = UIGraphicsGetCurrentContext()) context->FillTextLayout(layout, rect.Origin);
  const CGSize size = layout.Size();
  return Ceil({std::min(size.Width, rect.Width()), size.Height});
}

}  // namespace UIKit
