#pragma once
// A screen that only shows a progress box: the box (over the key window,
// titled with the HUD's default title) appears without a fade when the
// view loads. Hiding it is the caller's (Hud()->Hide). Main thread only.

#include <memory>

#include "Platform/UIKit/UIViewController.h"
#include "QuorvelsLib/LumoProgressHUD.h"

namespace QuorvelsLib {

class DefaultLoadingView : public UIKit::UIViewController {
 public:
  DefaultLoadingView();

  const std::shared_ptr<LumoProgressHUD>& Hud() const noexcept { return hud_; }

  void ViewDidLoad() override;

 private:
  std::shared_ptr<LumoProgressHUD> hud_;
};

}  // namespace QuorvelsLib
