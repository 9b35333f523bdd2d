#pragma once
// The back button of a navigation bar: a plate pointed at its left end with
// the title of the item it leads back to. It sends touch up inside like any
// control; the bar pops on it. Main thread only.

#include <string>

#include "Platform/UIKit/UIControl.h"

namespace UIKit {

class UINavigationBackButton : public UIControl {
 public:
  explicit UINavigationBackButton(ViewKey key, std::string title);

  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);

  // The title's width plus the point and margins, 30 points high.
  CGSize SizeThatFits(CGSize size) const override;
  void DrawRect(const CGRect& rect) override;

 protected:
  void StateChanged() override { SetNeedsDisplay(); }

 private:
  std::string title_;
};

}  // namespace UIKit
