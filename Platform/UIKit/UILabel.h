#pragma once
// Stands in for the platform's label: read-only text in one font and colour,
// on one line (the default) or several, vertically centred in the bounds,
// aligned left, centre or right, cut to fit by the line-break mode (tail
// truncation by default), optionally with a shadow and with the font shrunk
// to fit the width (one line only, down to MinimumFontSize).
//
// As on the platform it was written for, a new label has a white background
// and takes no touches. Main thread only.

#include <string>

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UILabel : public UIView {
 public:
  explicit UILabel(ViewKey key, const CGRect& frame = {});

  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text);
  const UIFontPtr& Font() const noexcept { return font_; }
  void SetFont(UIFontPtr font);
  const UIColorPtr& TextColor() const noexcept { return textColor_; }
  void SetTextColor(UIColorPtr color);
  const UIColorPtr& HighlightedTextColor() const noexcept { return highlightedTextColor_; }
  void SetHighlightedTextColor(UIColorPtr color);
  bool Highlighted() const noexcept { return highlighted_; }
  void SetHighlighted(bool highlighted);
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);
  UITextAlignment TextAlignment() const noexcept { return alignment_; }
  void SetTextAlignment(UITextAlignment alignment);
  UILineBreakMode LineBreakMode() const noexcept { return lineBreakMode_; }
  void SetLineBreakMode(UILineBreakMode mode);
  // 0: as many lines as fit.
  int Lines() const noexcept { return lines_; }
  void SetLines(int lines);
  bool AdjustsFontSizeToFitWidth() const noexcept { return adjustsFontSize_; }
  void SetAdjustsFontSizeToFitWidth(bool adjusts);
  CGFloat MinimumFontSize() const noexcept { return minimumFontSize_; }
  void SetMinimumFontSize(CGFloat size);
  const UIColorPtr& ShadowColor() const noexcept { return shadowColor_; }
  void SetShadowColor(UIColorPtr color);
  CGSize ShadowOffset() const noexcept { return shadowOffset_; }
  void SetShadowOffset(CGSize offset);

  // The font the text is drawn in now (smaller than Font() when shrinking
  // to fit).
  UIFontPtr FittingFont() const;
  CGSize SizeThatFits(CGSize size) const override;
  void DrawRect(const CGRect& rect) override;

 private:
  void Changed();

  std::string text_;
  UIFontPtr font_;
  UIColorPtr textColor_;
  UIColorPtr highlightedTextColor_;
  UIColorPtr shadowColor_;
  CGSize shadowOffset_{0, -1};
  UITextAlignment alignment_ = UITextAlignment::Left;
  UILineBreakMode lineBreakMode_ = UILineBreakMode::TailTruncation;
  int lines_ = 1;
  bool adjustsFontSize_ = false;
  CGFloat minimumFontSize_ = 0;
  bool highlighted_ = false;
  bool enabled_ = true;
};

}  // namespace UIKit
