#pragma once
// What the glassy buttons share: a button painted as a rounded gradient in a
// tint colour, with a white gloss over its top half and, while the button
// is highlighted, an overlay of HighlightColor() (stronger for the preset
// blue colour object itself). The layers are made at the first drawing,
// with frames from that drawing's rectangle, and sit below the title label;
// a subclass gives the body gradient its colours and direction and styles
// the title (StyleBody, StyleTitle, both called once, at that drawing).
//
// Set the colours before the first drawing; the title may change at any
// time. Main thread only.

#include <memory>
#include <string>

#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/UIKit/UIButton.h"

namespace QuorvelsLib {

class GlossyButtonBase : public UIKit::UIButton {
 public:
  static constexpr UIKit::CGFloat kCornerRadius = 8;

  // The title, shown in the normal state (also when set after the first
  // drawing). Hides the per-state title members of UIButton.
  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);
  // Tint of the body; default an opaque green (88, 170, 34).
  const UIKit::UIColorPtr& Color() const noexcept { return color_; }
  void SetColor(UIKit::UIColorPtr color) { color_ = std::move(color); }
  // Tint of the highlight overlay; default black.
  const UIKit::UIColorPtr& HighlightColor() const noexcept { return highlightColor_; }
  void SetHighlightColor(UIKit::UIColorPtr color) { highlightColor_ = std::move(color); }
  bool LayersReady() const noexcept { return layersReady_; }

  // The layers (null before the first drawing).
  const std::shared_ptr<QuartzCore::CAGradientLayer>& BodyLayer() const noexcept { return body_; }
  const std::shared_ptr<QuartzCore::CAGradientLayer>& HighlightLayer() const noexcept { return highlight_; }
  const std::shared_ptr<QuartzCore::CAGradientLayer>& GlossLayer() const noexcept { return gloss_; }

  void DrawRect(const UIKit::CGRect& rect) override;
  void EndTrackingWithTouch(const UIKit::UITouch* touch, const UIKit::UIEvent* event) override;
  bool BeginTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) override;

 protected:
  explicit GlossyButtonBase(UIKit::ViewKey key, const UIKit::CGRect& frame);

  void StateChanged() override;
  // Colours (and direction) of the body gradient, from the tint colour
  // (clear when there is none).
  virtual void StyleBody(QuartzCore::CAGradientLayer& body, const CoreGraphics::CGColor& tint) = 0;
  // Font and colours of the title, through UIButton's per-state setters.
  virtual void StyleTitle() = 0;

 private:
  void SetupLayers(const UIKit::CGRect& rect);
  // Shows the highlight overlay, in its tint, exactly while highlighted.
  void UpdateHighlight();

  std::string title_;
  UIKit::UIColorPtr color_;
  UIKit::UIColorPtr highlightColor_;
  bool layersReady_ = false;
  std::shared_ptr<QuartzCore::CAGradientLayer> body_;
  std::shared_ptr<QuartzCore::CAGradientLayer> highlight_;
  std::shared_ptr<QuartzCore::CAGradientLayer> gloss_;
};

}  // namespace QuorvelsLib
