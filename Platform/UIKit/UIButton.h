#pragma once
// Stands in for the platform's button: a control with a title, an image and
// a background image per control state, and the platform's button types.
//
// Per-state values fall back to the normal state's. The title label and
// image view are made on first use and join the button's subviews only once
// there is a title or an image to show (so layers added to the button before
// that stay below them in order). A rounded-rect button draws its white
// rounded body, blue while highlighted; the detail-disclosure, info and
// contact-add types draw their round glyph at a fixed size.
// Main thread only.

#include <map>
#include <optional>
#include <string>

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

namespace UIKit {

enum class UIButtonType { Custom = 0, RoundedRect = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class UIButton : public UIControl {
 public:
  // A custom button.
  explicit UIButton(ViewKey key, const CGRect& frame = {});
  static std::shared_ptr<UIButton> FromType(UIButtonType type);

  UIButtonType ButtonType() const noexcept { return type_; }

  void SetTitle(std::optional<std::string> title, unsigned state = UIControlStateNormal);
  std::optional<std::string> Title(unsigned state) const;
  std::optional<std::string> CurrentTitle() const { return Title(State()); }
  void SetTitleColor(UIColorPtr color, unsigned state = UIControlStateNormal);
  UIColorPtr TitleColor(unsigned state) const;
  void SetTitleShadowColor(UIColorPtr color, unsigned state = UIControlStateNormal);
  UIColorPtr TitleShadowColor(unsigned state) const;
  void SetImage(UIImagePtr image, unsigned state = UIControlStateNormal);
  UIImagePtr Image(unsigned state) const;
  UIImagePtr CurrentImage() const { return Image(State()); }
  void SetBackgroundImage(UIImagePtr image, unsigned state = UIControlStateNormal);
  UIImagePtr BackgroundImage(unsigned state) const;

  // The label that shows the title; its font and shadow offset are the
  // button's.
  const std::shared_ptr<UILabel>& TitleLabel();
  const std::shared_ptr<UIImageView>& ImageView();
  void SetFont(UIFontPtr font);
  void SetTitleShadowOffset(CGSize offset);

  UIEdgeInsets ContentEdgeInsets() const noexcept { return contentInsets_; }
  void SetContentEdgeInsets(UIEdgeInsets insets);
  UIEdgeInsets TitleEdgeInsets() const noexcept { return titleInsets_; }
  void SetTitleEdgeInsets(UIEdgeInsets insets);
  UIEdgeInsets ImageEdgeInsets() const noexcept { return imageInsets_; }
  void SetImageEdgeInsets(UIEdgeInsets insets);
  bool AdjustsImageWhenHighlighted() const noexcept { return adjustsImageWhenHighlighted_; }
  void SetAdjustsImageWhenHighlighted(bool adjusts) noexcept { adjustsImageWhenHighlighted_ = adjusts; }

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;
  CGSize SizeThatFits(CGSize size) const override;

 protected:
  void StateChanged() override;

 private:
  template <typename T>
  static T Lookup(const std::map<unsigned, T>& values, unsigned state);
  void ContentChanged();

  UIButtonType type_ = UIButtonType::Custom;
  std::map<unsigned, std::optional<std::string>> titles_;
  std::map<unsigned, UIColorPtr> titleColors_;
  std::map<unsigned, UIColorPtr> shadowColors_;
  std::map<unsigned, UIImagePtr> images_;
  std::map<unsigned, UIImagePtr> backgrounds_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UIEdgeInsets contentInsets_;
  UIEdgeInsets titleInsets_;
  UIEdgeInsets imageInsets_;
  bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace UIKit
