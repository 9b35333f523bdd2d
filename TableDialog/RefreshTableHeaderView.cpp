/*
 * Builds and drives the strip that a pull reveals. The constructor creates two labels, the arrow
 * and an indicator, all laid out from the header's bottom edge. SetStatus, FlipArrow, SetLoading
 * and SetLastUpdated change one part each and keep their own state fields: status_, flipped_,
 * loading_ and lastUpdated_. DrawRect adds a bottom rule in the status text's colour.
 */
#include "TableDialog/RefreshTableHeaderView.h"

#include <numbers>
#include <string>

#include "Platform/CoreGraphics/CATransform3D.h"
#include "Platform/UIKit/UIGraphics.h"
#include "TableDialog/DialogUtilities.h"

namespace TableDialog {
namespace {

using UIKit::CGFloat;
using UIKit::CGRect;

// The header's texts, in one place.
constexpr const char* kReleaseText = "Release to update";
constexpr const char* kPullText = "Pull down to update";
constexpr const char* kLoadingText = "Updating\u2026";
constexpr const char* kNeverUpdatedText = "Not updated yet";
constexpr const char* kLastUpdatePrefix = "Last updated: ";

// The last update in local time, to the minute ("2026-12-15 18:05").
std::string LastUpdateText(Foundation::DateTime utc) {
  const std::string local = DialogUtilities::ToLocalDateTime(utc).Format();
  // Only the first 16 characters are kept, the length of the example above; substr keeps a shorter
  // formatted text whole.
  return kLastUpdatePrefix + local.substr(0, 16);
}

// Rotation about the z axis, the axis that points out of the screen.
QuartzCore::CATransform3D Turned(CGFloat angle) { return QuartzCore::CATransform3D::MakeRotation(angle, 0, 0, 1); }

std::shared_ptr<UIKit::UILabel> MakeLabel(const UIKit::UIFontPtr& font, const UIKit::UIColorPtr& background) {
  auto label = UIKit::MakeView<UIKit::UILabel>();
  label->SetFont(font);
  // Both labels share this grey text with a white shadow one point below.
  label->SetTextColor(UIKit::UIColor::FromRGBA(0.47, 0.50, 0.57, 1));
  label->SetShadowColor(UIKit::UIColor::WhiteColor());
  label->SetShadowOffset({0, 1});
  // The labels are opaque and coloured like the header.
  label->SetBackgroundColor(background);
  label->SetOpaque(true);
  label->SetTextAlignment(UIKit::UITextAlignment::Center);
  label->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleRightMargin);
  return label;
}

}  // namespace

UIKit::UIImagePtr RefreshTableHeaderView::ArrowImage() { return DialogUtilities::ImageFromResource(kArrowResource); }

RefreshTableHeaderView::RefreshTableHeaderView(UIKit::ViewKey key, const CGRect& frame) : UIView(key, frame) {
  const unsigned sideMargins =
      UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleRightMargin;
  SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth);
  SetBackgroundColor(UIKit::UIColor::FromRGBA(0.88, 0.90, 0.92, 1));

  lastUpdateLabel_ = MakeLabel(UIKit::UIFont::SystemFontOfSize(13), BackgroundColor());
  lastUpdateLabel_->SetText(kNeverUpdatedText);
  AddSubview(lastUpdateLabel_);
  statusLabel_ = MakeLabel(UIKit::UIFont::BoldSystemFontOfSize(14), BackgroundColor());
  AddSubview(statusLabel_);
  // status_ starts at -1, so this first call always sets the pull text.
  SetStatus(PullRefreshState::PullToRefresh);

  arrowView_ = UIKit::MakeView<UIKit::UIImageView>();
  arrowView_->SetContentMode(UIKit::UIViewContentMode::ScaleAspectFill);
  arrowView_->SetImage(ArrowImage());
  arrowView_->SetAutoresizingMask(sideMargins);
  // A half turn makes the image, which is drawn pointing up, point down while idle.
  arrowView_->Layer().SetTransform(Turned(std::numbers::pi));
  AddSubview(arrowView_);

  activity_ = UIKit::MakeView<UIKit::UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::Gray);
  activity_->SetHidesWhenStopped(true);
  activity_->SetAutoresizingMask(sideMargins);
  AddSubview(activity_);
}

void RefreshTableHeaderView::LayoutSubviews() {
  UIView::LayoutSubviews();
  const CGFloat w = Bounds().Width();
  const CGFloat h = Bounds().Height();
  // Every frame is measured from the bottom edge h, so the parts stay at the strip's visible
  // bottom whatever its height. With h = 480, the status line spans 432 to 452 and the last-update
  // line spans 450 to 470.
  lastUpdateLabel_->SetFrame({0, h - 30, w, 20});
  statusLabel_->SetFrame({0, h - 48, w, 20});
  arrowView_->SetFrame({20, h - 65, 30, 55});  // the turn stays about its centre
  activity_->SetFrame({25, h - 38, 20, 20});
}

void RefreshTableHeaderView::DrawRect(const CGRect& rect) {
  UIView::DrawRect(rect);
  CoreGraphics::CGContext* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat w = Bounds().Width();
  const CGFloat h = Bounds().Height();
  context->SetStrokeColor(statusLabel_->TextColor()->CGColor());
  context->BeginPath();
  // The line is drawn at h - 1, the last row of points inside the bounds.
  context->MoveToPoint(0, h - 1);
  context->AddLineToPoint(w, h - 1);
  context->StrokePath();
}

void RefreshTableHeaderView::SetStatus(PullRefreshState status) {
  // Repeating the state that is already shown skips the label update.
  if (static_cast<int>(status) == status_) return;
  switch (status) {
    case PullRefreshState::PullToRefresh: statusLabel_->SetText(kPullText); break;
    case PullRefreshState::Loading: statusLabel_->SetText(kLoadingText); break;
    case PullRefreshState::ReleaseToRefresh:
    // Values outside the enum fall through to the release text.
    default: statusLabel_->SetText(kReleaseText); break;
  }
  status_ = static_cast<int>(status);
}

void RefreshTableHeaderView::FlipArrow(bool animate) {
  UIView::BeginAnimations();
  // A zero duration applies the turn at once, but it still goes through the animation block.
  UIView::SetAnimationDuration(animate ? 0.18 : 0);
  // When unflipped, the arrow turns to 2π (pointing up); when flipped, it turns back to π (down).
  // The flag is toggled after the turn.
  arrowView_->Layer().SetTransform(Turned(flipped_ ? std::numbers::pi : 2 * std::numbers::pi));
  UIView::CommitAnimations();
  flipped_ = !flipped_;
}

void RefreshTableHeaderView::SetLoading(bool loading) {
  loading_ = loading;
  if (loading) {
    activity_->StartAnimating();
    arrowView_->SetHidden(true);
    SetStatus(PullRefreshState::Loading);
  } else {
    activity_->StopAnimating();
    arrowView_->SetHidden(false);
  }
}

void RefreshTableHeaderView::SetLastUpdated(Foundation::DateTime date) {
  // An unchanged date leaves the label alone.
  if (date == lastUpdated_) return;
  lastUpdated_ = date;
  // The zero date restores the never-updated text.
  lastUpdateLabel_->SetText(date == DialogUtilities::ZeroDate() ? kNeverUpdatedText : LastUpdateText(date));
}

}  // namespace TableDialog
