#pragma once
// One icon of a launcher page: its image (scaled to the icon, optionally
// rounded), its title under it and its count badge. A touch down on the
// image or the badge asks the page's launcher to open the icon's target.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "QuorvelsLib/NavIconBadge.h"
#include "QuorvelsLib/NavTarget.h"

namespace QuorvelsLib {

class NavPage;

class NavIcon : public UIKit::UIView {
 public:
  using Factory = std::function<NavTarget()>;

  static constexpr UIKit::CGFloat Padding = 5;
  static constexpr UIKit::CGFloat TitleFontSize = 11;

  NavIcon(UIKit::ViewKey key);

  // The page showing this icon (a plain back-pointer the page sets).
  NavPage* Page() const noexcept { return page_; }
  void SetPage(NavPage* page) noexcept { page_ = page; }
  const std::shared_ptr<NavIconBadge>& Badge() const noexcept { return badge_; }
  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  const Factory& TargetFactory() const noexcept { return factory_; }
  void SetTargetFactory(Factory factory) { factory_ = std::move(factory); }
  const UIKit::UIImagePtr& Image() const noexcept { return image_; }
  void SetImage(UIKit::UIImagePtr image) { image_ = std::move(image); }
  // The image treatment: rounded corners (off) and kept proportions (on).
  bool RoundsImage() const noexcept { return roundsImage_; }
  void SetRoundsImage(bool rounds) noexcept { roundsImage_ = rounds; }
  bool KeepsImageProportions() const noexcept { return keepsProportions_; }
  void SetKeepsImageProportions(bool keeps) noexcept { keepsProportions_ = keeps; }
  UIKit::CGFloat Width() const noexcept { return width_; }
  void SetWidth(UIKit::CGFloat width) noexcept { width_ = width; }
  UIKit::CGFloat Height() const noexcept { return height_; }
  void SetHeight(UIKit::CGFloat height) noexcept { height_ = height; }
  bool ShowHud() const noexcept { return showHud_; }
  void SetShowHud(bool show) noexcept { showHud_ = show; }
  int BadgeValue() const noexcept { return badge_->Value(); }
  void SetBadgeValue(int count) { badge_->SetValue(count, badge_->KeepsLeft()); }
  // The HUD shown while the target was last made, and that target.
  const std::shared_ptr<LumoProgressHUD>& Hud() const noexcept { return hud_; }
  const NavTarget& LastTarget() const noexcept { return lastTarget_; }

  // Rebuilds the icon's subviews at (x, y) with its width and height.
  void Layout(UIKit::CGFloat x, UIKit::CGFloat y);

 private:
  friend class NavLauncher;

  // A touch down on the image or the badge: the page's launcher opens this
  // icon's target, if it takes a touch now.
  void Touched();

  NavPage* page_ = nullptr;
  std::shared_ptr<NavIconBadge> badge_;
  std::shared_ptr<LumoProgressHUD> hud_;
  NavTarget lastTarget_;
  std::string title_;
  Factory factory_;
  UIKit::UIImagePtr image_;
  bool roundsImage_ = false;
  bool keepsProportions_ = true;
  UIKit::CGFloat width_ = 0;
  UIKit::CGFloat height_ = 0;
  bool showHud_ = true;
};

}  // namespace QuorvelsLib
