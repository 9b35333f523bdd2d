#pragma once
// The pop-up's bubble: a rounded black box, stroked white, holding the rows
// its owner's tab index asks for (PopUpView::RowsFor), stacked from the top
// with 10 points between them. The buttons act on touch down. The bubble
// is made by its PopUpView, which outlives it. Main thread only.

#include <memory>
#include <vector>

#include "Melodeck/Screens/PopUpView.h"
#include "QuorvelsLib/UIGlassyButton.h"

namespace Melodeck {

class PopUpView::MiniPopUp : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat kCornerRadius = 10;

  class AvailableOfflineView;

  explicit MiniPopUp(UIKit::ViewKey key, PopUpView& owner);
  ~MiniPopUp() override;

  const std::shared_ptr<QuorvelsLib::UIGlassyButton>& PlayButton() const noexcept { return playButton_; }
  const std::shared_ptr<QuorvelsLib::UIGlassyButton>& PlayNextButton() const noexcept { return playNextButton_; }
  const std::shared_ptr<QuorvelsLib::UIGlassyButton>& AddToPlaylistButton() const noexcept { return addButton_; }
  const std::shared_ptr<QuorvelsLib::UIGlassyButton>& NewPlaylistButton() const noexcept { return newButton_; }
  const std::shared_ptr<AvailableOfflineView>& OfflineRow() const noexcept { return offlineRow_; }
  const std::shared_ptr<QuorvelsLib::UIGlassyButton>& RemoveButton() const noexcept { return removeButton_; }
  PopUpView& Owner() const noexcept { return owner_; }
  UIKit::CGFloat OffsetX() const noexcept { return 0; }
  UIKit::CGFloat OffsetY() const noexcept { return 0; }

  // The rows shown, top to bottom.
  std::vector<std::shared_ptr<UIKit::UIView>> VisibleItems() const;

  void LayoutSubviews() override;
  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  std::shared_ptr<QuorvelsLib::UIGlassyButton> MakeButton(std::string_view title, int index, bool red);

  PopUpView& owner_;
  std::shared_ptr<QuorvelsLib::UIGlassyButton> playButton_;
  std::shared_ptr<QuorvelsLib::UIGlassyButton> playNextButton_;
  std::shared_ptr<QuorvelsLib::UIGlassyButton> addButton_;
  std::shared_ptr<QuorvelsLib::UIGlassyButton> newButton_;
  std::shared_ptr<AvailableOfflineView> offlineRow_;
  std::shared_ptr<QuorvelsLib::UIGlassyButton> removeButton_;
};

}  // namespace Melodeck
