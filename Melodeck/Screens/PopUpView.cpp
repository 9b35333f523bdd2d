/*
 * Runs the pop-up's overlay: it sizes and centres the bubble and drives opening and closing
 * through four phases, Closed, Opening, Open and Closing. Both animations move a still picture of
 * the bubble, not the bubble itself: on opening the picture grows from the anchor and is swapped
 * for the live bubble at the end, and on closing the bubble is swapped for the picture, which
 * shrinks back before the overlay leaves its superview. Each animation end checks the phase, so a
 * stale end does nothing. Button presses reach the action callback before closing; switch changes
 * only reach the offline callback.
 */
#include "Melodeck/Screens/PopUpView.h"

#include "Melodeck/Screens/PopUpMiniPopUp.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIDesktopKeys.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIViewAnimation.h"

namespace Melodeck {

std::vector<PopUpView::Row> PopUpView::RowsFor(std::int32_t tabIndex) {
  switch (tabIndex) {
    case 0:
    case 1:
      return {Row::PlayButton, Row::AddToPlaylistButton, Row::OfflineSwitch, Row::RemoveButton};
    case 2:
      return {Row::PlayButton, Row::OfflineSwitch, Row::RemoveButton};
    case 3:
      return {Row::PlayButton, Row::AddToPlaylistButton, Row::OfflineSwitch};
    case 4:
      return {Row::PlayNextButton, Row::AddToPlaylistButton, Row::NewPlaylistButton, Row::OfflineSwitch,
              Row::RemoveButton};
    default:
      return {};
  }
}

UIKit::CGFloat PopUpView::BubbleHeightFor(std::int32_t tabIndex) {
  // Example: tab 4 has five rows, giving 10 + 5 * 60 = 310 points.
  const std::size_t rows = tabIndex >= 0 && tabIndex <= 4 ? RowsFor(tabIndex).size() : 4;
  return kRowSpacing + static_cast<UIKit::CGFloat>(rows) * (kRowHeight + kRowSpacing);
}

PopUpView::PopUpView(UIKit::ViewKey key, const UIKit::CGRect& frame, UIKit::CGFloat anchorX, UIKit::CGFloat anchorY,
                     std::int32_t tabIndex, bool offline)
    : TapableView(key, frame), anchorX_(anchorX), anchorY_(anchorY), tabIndex_(tabIndex), offline_(offline) {
  // The bubble is made here but added only when opening ends, in FadeInDidFinish.
  bubble_ = UIKit::MakeView<MiniPopUp>(*this);
  bubble_->SetFrame(BubbleFrame());
  // Any tap the TapableView reports starts closing; FadeOut ignores it unless the pop-up is
  // opening or open.
  AddTappedHandler([](QuorvelsLib::TapableView& view) { static_cast<PopUpView&>(view).FadeOut(); });
}

PopUpView::~PopUpView() = default;

UIKit::CGRect PopUpView::BubbleFrame() const {
  const UIKit::CGSize size = Frame().Size;
  const UIKit::CGFloat height = BubbleHeightFor(tabIndex_);
  // Example: on a 320 by 480 overlay at tab 3, the bubble is 190 high and sits at (60, 145).
  return UIKit::CGRect((size.Width - kBubbleWidth) / 2, (size.Height - height) / 2, kBubbleWidth, height);
}

void PopUpView::LayoutSubviews() {
  TapableView::LayoutSubviews();
  // Re-centres the bubble when the overlay resizes; its height stays the one for its tab.
  bubble_->SetFrame(BubbleFrame());
}

std::shared_ptr<UIKit::UIImageView> PopUpView::TakeSnapshot() const {
  // Lays the bubble out first so the picture shows the rows in their final places.
  bubble_->LayoutIfNeeded();
  // Opaque false keeps the rounded corners see-through; scale 0 uses the main screen's scale.
  UIKit::UIGraphicsBeginImageContextWithOptions(bubble_->Bounds().Size, false, 0);
  bubble_->Layer().RenderInContext(*UIKit::UIGraphicsGetCurrentContext());
  auto picture = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return UIKit::MakeView<UIKit::UIImageView>(std::move(picture));
}

void PopUpView::BeginFade(std::string_view animationId, UIKit::UIViewAnimationCurve curve,
                          void (PopUpView::*didStop)(const std::string&, bool)) {
  UIKit::UIView::BeginAnimations(std::string(animationId));
  UIKit::UIView::SetAnimationDuration(kFadeSeconds);
  UIKit::UIView::SetAnimationCurve(curve);
  // didStop is the member the animation system calls on this overlay when the block ends.
  UIKit::UIView::SetAnimationDelegate(std::static_pointer_cast<PopUpView>(SharedView()), didStop);
}

void PopUpView::FadeIn() {
  if (phase_ != Phase::Closed) return;
  phase_ = Phase::Opening;
  // Escape closes it as a tap on the overlay does.
  UIKit::UIDesktopKeys::CloseOnEscape(SharedView(), [weak = std::weak_ptr<UIKit::UIView>(SharedView())] {
    if (const auto view = weak.lock()) static_cast<PopUpView&>(*view).FadeOut();
  });
  snapshot_ = TakeSnapshot();
  AddSubview(snapshot_);
  // Start state is a zero-size rect at the anchor, a tenth of full scale and fully transparent;
  // the values set after BeginFade are the ones animated to.
  snapshot_->SetFrame(AnchorRect());
  snapshot_->SetTransform(UIKit::CGAffineTransform::MakeScale(kSmallScale, kSmallScale));
  snapshot_->SetAlpha(0);
  BeginFade(ScreenTexts::PopUpFadeInAnimation, UIKit::UIViewAnimationCurve::EaseOut, &PopUpView::FadeInDidFinish);
  snapshot_->SetAlpha(1);
  snapshot_->SetTransform(UIKit::CGAffineTransform::MakeScale(1, 1));
  snapshot_->SetFrame(BubbleFrame());
  UIKit::UIView::CommitAnimations();
}

// A pop-up closed while it was opening stays closed: the late end of the
// opening animation adds nothing.
void PopUpView::FadeInDidFinish(const std::string&, bool) {
  if (phase_ != Phase::Opening) return;
  phase_ = Phase::Open;
  snapshot_->RemoveFromSuperview();
  AddSubview(bubble_);
}

void PopUpView::FadeOut() {
  if (phase_ != Phase::Opening && phase_ != Phase::Open) return;
  phase_ = Phase::Closing;
  // A picture kept from opening is reused rather than taken again.
  if (!snapshot_) snapshot_ = TakeSnapshot();
  AddSubview(snapshot_);
  // The live bubble leaves at once, so only the picture is seen shrinking.
  bubble_->RemoveFromSuperview();
  BeginFade(ScreenTexts::PopUpFadeOutAnimation, UIKit::UIViewAnimationCurve::EaseIn, &PopUpView::FadeOutDidFinish);
  snapshot_->SetTransform(UIKit::CGAffineTransform::MakeScale(kSmallScale, kSmallScale));
  // It ends half transparent and a tenth of full size at the anchor; the overlay is removed right
  // after, so this end state does not stay on screen.
  snapshot_->SetAlpha(0.5);
  snapshot_->SetFrame(AnchorRect());
  UIKit::UIView::CommitAnimations();
}

void PopUpView::FadeOutDidFinish(const std::string&, bool) {
  if (phase_ != Phase::Closing) return;
  phase_ = Phase::Closed;
  snapshot_->RemoveFromSuperview();
  // Removing the overlay may release it: keep it to the end of this call.
  const auto keep = SharedView();
  RemoveFromSuperview();
}

void PopUpView::ButtonPressed(int index) {
  // The handler may open other screens or alerts: copy it first.
  if (const ActionHandler handler = actionCallback_) handler(index);
  // Closing follows even with no handler set, so each press closes a pop-up that is opening or
  // open.
  FadeOut();
}

void PopUpView::SwitchChanged(bool on) {
  // The pop-up stays open, and offline_ keeps its first value.
  if (const OfflineHandler handler = offlineCallback_) handler(on);
}

}  // namespace Melodeck
