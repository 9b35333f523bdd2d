#include "Platform/UIKit/UIStringDrawing.h"

#include <cmath>

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

using CoreGraphics::CGTextLayout;

constexpr CGFloat kUnbounded = 1e6;

CGSize Ceil(CGSize size) { return {std::ceil(size.Width - 1e-6), std::ceil(size.Height - 1e-6)}; }

bool Truncates(UILineBreakMode mode) {
  return mode == UILineBreakMode::HeadTruncation || mode == UILineBreakMode::TailTruncation ||
         mode == UILineBreakMode::MiddleTruncation;
}

}  // namespace

int LinesFitting(const UIFont& font, CGFloat height) {
  if (height >= kUnbounded) return 0;
  const CGFloat line = font.LineHeight();
  return std::max(1, static_cast<int>(std::floor((height + 0.5) / line)));
}

CGTextLayout MakeTextLayout(std::string_view text, const UIFont& font, std::optional<CGFloat> width,
                            UILineBreakMode mode, UITextAlignment alignment, int maxLines) {
  CGTextLayout layout(text, font.Font());
  layout.SetAlignment(static_cast<CGTextLayout::Alignment>(alignment));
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
  return Ceil(MakeTextLayout(text, font, std::nullopt, UILineBreakMode::Clip, UITextAlignment::Left, 0).Size());
}

CGSize SizeWithFont(std::string_view text, const UIFont& font, CGFloat width, UILineBreakMode mode) {
  // One line: truncating modes shorten it, the others cut it at the width.
  const UILineBreakMode line = Truncates(mode) ? mode : UILineBreakMode::Clip;
  CGSize size = MakeTextLayout(text, font, Truncates(mode) ? std::optional(width) : std::nullopt, line,
                               UITextAlignment::Left, 1)
                    .Size();
  size.Width = std::min(size.Width, width);
  return Ceil(size);
}

CGSize SizeWithFont(std::string_view text, const UIFont& font, CGSize constraint, UILineBreakMode mode) {
  const CGSize size =
      MakeTextLayout(text, font, constraint.Width, mode, UITextAlignment::Left, LinesFitting(font, constraint.Height))
          .Size();
  return Ceil({std::min(size.Width, constraint.Width), size.Height});
}

CGSize DrawAtPoint(std::string_view text, CGPoint point, const UIFont& font) {
  const CGTextLayout layout = MakeTextLayout(text, font, std::nullopt, UILineBreakMode::Clip, UITextAlignment::Left, 0);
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
