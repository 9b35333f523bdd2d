#pragma once
// An application delegate for screen tests: only its window matters.

#include <memory>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"

namespace MelodeckTest {

class WindowDelegate : public UIKit::UIApplicationDelegate {
 public:
  bool FinishedLaunching(UIKit::UIApplication&) override { return true; }
  UIKit::UIWindow* Window() const override { return window.get(); }
  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
};

}  // namespace MelodeckTest
