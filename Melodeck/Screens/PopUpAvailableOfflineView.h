#pragma once
// The pop-up's available-offline row: a white bold label at the left and a
// switch at the right, both centred vertically. Main thread only.

#include <memory>

#include "Melodeck/Screens/PopUpMiniPopUp.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISwitch.h"

namespace Melodeck {

class PopUpView::MiniPopUp::AvailableOfflineView : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat kLabelFontSize = 17;
  static constexpr UIKit::CGFloat kSwitchFromRight = 100;

  explicit AvailableOfflineView(UIKit::ViewKey key, const UIKit::CGRect& frame);

  const std::shared_ptr<UIKit::UISwitch>& Switch() const noexcept { return switch_; }
  const std::shared_ptr<UIKit::UILabel>& Label() const noexcept { return label_; }

  void LayoutSubviews() override;

 private:
  std::shared_ptr<UIKit::UISwitch> switch_;
  std::shared_ptr<UIKit::UILabel> label_;
};

}  // namespace Melodeck
