/*
 * Builds every button of the bubble and its offline row, and passes each press or switch change to
 * the owning PopUpView, which decides what happens. All rows are made, but only those VisibleItems
 * picks for the owner's tab index are added and stacked one under another. DrawRect paints the
 * black rounded box with its white outline behind them.
 */
#include "Melodeck/Screens/PopUpMiniPopUp.h"

#include "Melodeck/Screens/PopUpAvailableOfflineView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"

namespace Melodeck {
namespace {

// Each row starts 10 points in from the bubble's top-left and is 200 - 2 * 10 = 180 wide and 50
// high; layout later changes only its origin.
const UIKit::CGRect kRowFrame(PopUpView::kRowSpacing, PopUpView::kRowSpacing,
                              PopUpView::kBubbleWidth - 2 * PopUpView::kRowSpacing, PopUpView::kRowHeight);

}  // namespace

PopUpView::MiniPopUp::MiniPopUp(UIKit::ViewKey key, PopUpView& owner) : UIView(key, UIKit::CGRect()), owner_(owner) {
  SetBackgroundColor(UIKit::UIColor::ClearColor());
  playButton_ = MakeButton(ScreenTexts::PopUpPlay, Action::Play, false);
  playNextButton_ = MakeButton(ScreenTexts::PopUpPlayNext, Action::PlayNext, false);
  addButton_ = MakeButton(ScreenTexts::PopUpAddToPlaylist, Action::AddToPlaylist, false);
  newButton_ = MakeButton(ScreenTexts::PopUpNewPlaylist, Action::NewPlaylist, false);
  offlineRow_ = UIKit::MakeView<AvailableOfflineView>(kRowFrame);
  // Reads the owner's offline flag, which the owner's constructor has already set before it makes
  // the bubble.
  offlineRow_->Switch()->SetOn(owner_.Offline());
  // The owner gets the switch's new value; the owner's stored offline flag is not changed by this.
  offlineRow_->Switch()->AddTarget(UIKit::UIControlEventValueChanged, [this](UIKit::UIControl& control) {
    owner_.SwitchChanged(static_cast<UIKit::UISwitch&>(control).On());
  });
  removeButton_ = MakeButton(ScreenTexts::PopUpRemove, Action::Remove, true);
  // Rows outside the owner's tab stay built but are never attached; for an unknown tab none are
  // added.
  for (const auto& row : VisibleItems()) AddSubview(row);
}

PopUpView::MiniPopUp::~MiniPopUp() = default;

std::shared_ptr<QuorvelsLib::UIGlassyButton> PopUpView::MiniPopUp::MakeButton(std::string_view title, int index,
                                                                              bool red) {
  auto button = UIKit::MakeView<QuorvelsLib::UIGlassyButton>(kRowFrame);
  button->SetTitle(std::string(title));
  button->SetColor(red ? UIKit::UIColor::RedColor() : UIKit::UIColor::GrayColor());
  // The press fires on touch down, and the captured index is the Action value the constructor
  // passed.
  button->AddTarget(UIKit::UIControlEventTouchDown, [this, index](UIKit::UIControl&) { owner_.ButtonPressed(index); });
  return button;
}

// The order follows RowsFor, so the subviews and the layout both match it.
std::vector<std::shared_ptr<UIKit::UIView>> PopUpView::MiniPopUp::VisibleItems() const {
  std::vector<std::shared_ptr<UIKit::UIView>> items;
  for (const Row row : RowsFor(owner_.TabIndex())) {
    switch (row) {
      case Row::PlayButton: items.push_back(playButton_); break;
      case Row::PlayNextButton: items.push_back(playNextButton_); break;
      case Row::AddToPlaylistButton: items.push_back(addButton_); break;
      case Row::NewPlaylistButton: items.push_back(newButton_); break;
      case Row::OfflineSwitch: items.push_back(offlineRow_); break;
      case Row::RemoveButton: items.push_back(removeButton_); break;
    }
  }
  return items;
}

void PopUpView::MiniPopUp::LayoutSubviews() {
  UIView::LayoutSubviews();
  // Example: four 50-high rows start at y 10, 70, 130 and 190; the last ends at 240, leaving 10
  // points to the bottom of a 250-high bubble.
  UIKit::CGFloat y = kRowSpacing;
  for (const auto& row : VisibleItems()) {
    UIKit::CGRect frame = row->Frame();
    frame.Origin = {kRowSpacing, y};
    row->SetFrame(frame);
    y += frame.Size.Height + kRowSpacing;
  }
}

void PopUpView::MiniPopUp::DrawRect(const UIKit::CGRect&) {
  CoreGraphics::CGContext& context = *UIKit::UIGraphicsGetCurrentContext();
  const UIKit::CGSize size = Bounds().Size;
  CoreGraphics::CGPath outline;
  // OffsetX and OffsetY are both 0, so the outline matches the bounds.
  outline.AddRoundedRect(UIKit::CGRect(OffsetX(), OffsetY(), size.Width, size.Height), kCornerRadius);
  context.AddPath(outline);
  context.SetFillColor(UIKit::UIColor::BlackColor()->CGColor());
  context.FillPath();
  // The path is added again because filling uses up the context's current path.
  context.AddPath(outline);
  context.SetStrokeColor(UIKit::UIColor::WhiteColor()->CGColor());
  context.StrokePath();
}

}  // namespace Melodeck
