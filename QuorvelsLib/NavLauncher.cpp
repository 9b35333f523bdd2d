/*
 * Runs the launcher's open and close cycle. OpenFromIcon sets making_, shows the icon's HUD if it
 * asks for one and posts the icon's factory to the main run loop; the posted block clears making_
 * and calls Open, which zooms the target in from a small, half-transparent state. A plain view
 * counts as open as soon as its animation is committed, while a controller is first drawn into a
 * snapshot that zooms in, after which FadeInDidFinish pushes the controller and drops the
 * snapshot. Close runs the reverse zoom, and FadeOutDidFinish removes the view; the opening_,
 * closing_ and making_ flags keep these runs from overlapping.
 */
#include "QuorvelsLib/NavLauncher.h"

#include <cmath>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITextField.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "QuorvelsLib/NavLauncherImages.h"
#include "QuorvelsLib/NavLauncherTexts.h"

namespace QuorvelsLib {

using UIKit::CGAffineTransform;
using UIKit::CGFloat;
using UIKit::CGRect;

namespace {

// The scale and alpha a target starts its zoom-in from and ends its zoom-out at.
constexpr CGFloat kSmallScale = 0.2;
constexpr CGFloat kSmallAlpha = 0.5;
// Height kept free below the container, taken off the view's height in the constructor.
constexpr CGFloat kBarHeight = 44;

}  // namespace

// Keeps the page control on the page the paging view shows.
class NavLauncher::PagingDelegate : public UIKit::UIScrollViewDelegate {
 public:
  explicit PagingDelegate(NavLauncher& launcher) : launcher_(launcher) {}
  void DidScroll(UIKit::UIScrollView& view) override {
    // Runs on every scroll step, so the page control's dot moves as soon as the view passes half a
    // page, not only once paging stops.
    launcher_.pageControl_->SetCurrentPage(PageForOffset(view.ContentOffset().X, view.Bounds().Width()));
  }

 private:
  NavLauncher& launcher_;  // owns this delegate
};

NavLauncher::NavLauncher()
    : container_(UIKit::MakeView<UIKit::UIView>()),
      pagingView_(UIKit::MakeView<UIKit::UIScrollView>()),
      pageControl_(UIKit::MakeView<UIKit::UIPageControl>()),
      pagingDelegate_(std::make_shared<PagingDelegate>(*this)) {
  const CGRect b = View()->Bounds();
  container_->SetFrame({b.X(), b.Y(), b.Width(), b.Height() - kBarHeight});
  const CGRect c = container_->Frame();
  // PageControlHeight is read only here and at the page control's frame, so changing it after
  // construction moves neither frame.
  pagingView_->SetFrame({c.X(), c.Y(), c.Width(), c.Height() - PageControlHeight});
  pagingView_->SetPagingEnabled(true);
  pagingView_->SetShowsHorizontalScrollIndicator(false);
  pagingView_->SetShowsVerticalScrollIndicator(false);
  pagingView_->SetDelegate(pagingDelegate_);
  pageControl_->SetFrame({0, c.Height() - PageControlHeight, c.Width(), PageControlHeight});
  pageControl_->SetBackgroundColor(UIKit::UIColor::BlackColor());
  // Scrolls the paging view to the page control's current page, with each page one bounds width
  // wide.
  pageControl_->AddTarget(UIKit::UIControlEventTouchUpInside, [this](UIKit::UIControl&) {
    const CGRect paging = pagingView_->Bounds();
    pagingView_->ScrollRectToVisible(
        {paging.Width() * pageControl_->CurrentPage(), 0, paging.Width(), paging.Height()}, true);
  });
  View()->AddSubview(container_);
  container_->AddSubview(pagingView_);
  container_->AddSubview(pageControl_);
}

NavLauncher::~NavLauncher() {
  // Pages hold a raw back-pointer to the launcher, so it is cleared here to leave none dangling
  // once the launcher is gone.
  for (const auto& page : pages_) page->SetLauncher(nullptr);
}

std::shared_ptr<NavLauncher> NavLauncher::Self() {
  // shared_from_this needs the launcher to be owned by a shared_ptr; otherwise it throws
  // std::bad_weak_ptr.
  return std::static_pointer_cast<NavLauncher>(shared_from_this());
}

int NavLauncher::PageForOffset(CGFloat offsetX, CGFloat pageWidth) noexcept {
  // A zero, negative or NaN width gives page 0 instead of dividing by it.
  if (!(pageWidth > 0)) return 0;
  // The offset is rounded to the nearest page. With a width of 320, offset 170 gives floor(10 /
  // 320) + 1 = 1, and offset 100 gives floor(-0.19) + 1 = 0.
  return static_cast<int>(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
}

void NavLauncher::ViewWillAppear(bool animated) {
  UIViewController::ViewWillAppear(animated);
  if (WillAppear) WillAppear();
  // Pages are built after WillAppear, so any changes it makes to the pages, Columns or Rows are
  // shown.
  BuildPages();
}

void NavLauncher::BuildPages() {
  // The subview list is copied into a local first, so removing views does not change the list
  // being walked.
  const auto subviews = pagingView_->Subviews();
  for (const auto& subview : subviews) subview->RemoveFromSuperview();
  const CGFloat width = pagingView_->Bounds().Width(), height = pagingView_->Bounds().Height();
  // Content is one bounds width per page; for example, 3 pages at a width of 320 give 960, so
  // paging stops on each page.
  pagingView_->SetContentSize({width * static_cast<CGFloat>(pages_.size()), height});
  NavigationItem()->SetLeftBarButtonItem(leftButton_);
  NavigationItem()->SetRightBarButtonItem(rightButton_);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const auto& page = pages_[i];
    page->SetLauncher(this);
    page->SetColumns(Columns);
    page->SetRows(Rows);
    page->SetFrame({width * static_cast<CGFloat>(i), 0, width, height});
    if (page->Superview() != pagingView_.get()) pagingView_->AddSubview(page);
    page->LayoutIcons();
  }
  pageControl_->SetNumberOfPages(static_cast<int>(pages_.size()));
}

void NavLauncher::OpenFromIcon(NavIcon& icon) {
  // Two quick touches therefore make only one target.
  if (making_ || opening_ || closing_) return;
  making_ = true;
  if (icon.ShowHud()) {
    // The HUD is kept on the icon so that the posted block can hide it after the target opens.
    icon.hud_ = UIKit::MakeView<LumoProgressHUD>();
    icon.hud_->Show(true);
  }
  // The factory runs on a later turn of the main queue, so the HUD is up
  // while it works.
  std::weak_ptr<NavLauncher> weakSelf = Self();
  // Weak pointers keep the queued block from holding the launcher or the icon alive. A gone
  // launcher makes the block do nothing, and a gone icon leaves the target empty, which Open only
  // logs.
  std::weak_ptr<NavIcon> weakIcon = std::static_pointer_cast<NavIcon>(icon.SharedView());
  Foundation::NSRunLoop::Main().InvokeAsync([weakSelf, weakIcon] {
    const auto self = weakSelf.lock();
    const auto icon = weakIcon.lock();
    if (!self) return;
    NavTarget target;
    if (icon && icon->TargetFactory()) target = icon->TargetFactory()();
    // making_ is cleared before Open, so later touches work again even when Open refuses the
    // target.
    self->making_ = false;
    if (icon) icon->lastTarget_ = target;
    self->Open(target);
    if (icon && icon->hud_) icon->hud_->Hide(true);
  });
}

std::shared_ptr<UIKit::UIView> NavLauncher::ShownView(const NavTarget& target) {
  // A controller target that holds a null pointer gives no view.
  if (const auto* view = std::get_if<std::shared_ptr<UIKit::UIView>>(&target)) return *view;
  if (const auto* controller = std::get_if<std::shared_ptr<UIKit::UIViewController>>(&target)) {
    return *controller ? (*controller)->View() : nullptr;
  }
  return nullptr;
}

std::shared_ptr<UIKit::UIBarButtonItem> NavLauncher::MakeCloseButton() {
  std::weak_ptr<NavLauncher> weakSelf = Self();
  // The button holds the launcher only weakly, so the bar item does not keep it alive.
  return std::make_shared<UIKit::UIBarButtonItem>(NavLauncherImages::CloseImage(), UIKit::UIBarButtonItemStyle::Bordered,
                                                  [weakSelf](UIKit::UIBarButtonItem&) {
                                                    if (const auto self = weakSelf.lock()) self->Close();
                                                  });
}

void NavLauncher::Open(const NavTarget& target) {
  if (opening_ || closing_) return;
  // Checked before any flag is set, so a refused target leaves the launcher free for the next one.
  if (!HasTarget(target)) {
    Foundation::Log(NavLauncherTexts::NoTarget);
    return;
  }
  opening_ = true;
  // Kept so that Close and FadeInDidFinish know which target to act on.
  target_ = target;
  const auto small = CGAffineTransform::MakeScale(kSmallScale, kSmallScale);
  std::shared_ptr<UIKit::UIView> zooming;
  if (const auto* view = std::get_if<std::shared_ptr<UIKit::UIView>>(&target)) {
    zooming = *view;
    zooming->SetFrame(container_->Frame());
  } else {
    // A controller zooms in as a picture of its view at the launcher's size.
    const auto& controller = std::get<std::shared_ptr<UIKit::UIViewController>>(target);
    const UIKit::CGSize size = View()->Bounds().Size;
    const auto& controllerView = controller->View();
    // The controller's view is sized and laid out at the launcher's size before rendering, so the
    // picture matches what will be pushed; a scale of 0 renders at the screen's scale.
    controllerView->SetFrame({0, 0, size.Width, size.Height});
    controllerView->LayoutIfNeeded();
    UIKit::UIGraphicsBeginImageContextWithOptions(size, false, 0);
    controllerView->Layer().RenderInContext(*UIKit::UIGraphicsGetCurrentContext());
    const auto picture = UIKit::UIGraphicsGetImageFromCurrentImageContext();
    UIKit::UIGraphicsEndImageContext();
    snapshot_ = UIKit::MakeView<UIKit::UIImageView>(picture);
    zooming = snapshot_;
  }
  container_->AddSubview(zooming);
  zooming->SetTransform(small);
  zooming->SetAlpha(kSmallAlpha);
  UIKit::UIView::BeginAnimations(NavLauncherTexts::FadeInAnimation);
  UIKit::UIView::SetAnimationDuration(FadeDuration);
  UIKit::UIView::SetAnimationCurve(UIKit::UIViewAnimationCurve::EaseOut);
  // Only the snapshot path waits for the end of the animation; a plain view finishes right below.
  if (snapshot_) UIKit::UIView::SetAnimationDelegate(Self(), &NavLauncher::FadeInDidFinish);
  zooming->SetTransform(CGAffineTransform());
  zooming->SetAlpha(1);
  UIKit::UIView::CommitAnimations();
  if (!snapshot_) {
    // A plain view is usable at once; the animation only shows it growing.
    NavigationItem()->SetLeftBarButtonItem(MakeCloseButton());
    opening_ = false;
  }
}

void NavLauncher::FadeInDidFinish(const std::string&, bool) {
  const auto* controller = std::get_if<std::shared_ptr<UIKit::UIViewController>>(&target_);
  if (controller && *controller && NavigationController()) {
    // Pushed without animation because the snapshot has already shown the zoom. The close button
    // goes on the controller's own item, since that item is now on top.
    NavigationController()->PushViewController(*controller, false);
    (*controller)->NavigationItem()->SetLeftBarButtonItem(MakeCloseButton());
  }
  if (snapshot_) {
    // The transform is reset before removal, so the snapshot leaves no scaled state behind.
    snapshot_->SetTransform(CGAffineTransform());
    snapshot_->RemoveFromSuperview();
    snapshot_.reset();
  }
  opening_ = false;
}

void NavLauncher::Close() {
  if (closing_) return;
  const auto shown = ShownView(target_);
  // Nothing has been opened, or the target holds no view, so there is nothing to close.
  if (!shown) return;
  closing_ = true;
  NavigationItem()->SetLeftBarButtonItem(nullptr);
  // Taking and giving up the keyboard focus closes any open keyboard.
  auto focus = UIKit::MakeView<UIKit::UITextField>(CGRect(0, -40, 40, 40));
  focus->SetHidden(true);
  shown->AddSubview(focus);
  focus->BecomeFirstResponder();
  focus->ResignFirstResponder();
  focus->RemoveFromSuperview();
  if (const auto* controller = std::get_if<std::shared_ptr<UIKit::UIViewController>>(&target_)) {
    // Pops only while the controller is still on top, so a controller pushed above it is not
    // popped in its place.
    if (NavigationController() && NavigationController()->TopViewController() == controller->get()) {
      NavigationController()->PopViewControllerAnimated(false);
    }
    // The controller's view is put back into the container so it can zoom out there.
    container_->AddSubview(shown);
  }
  UIKit::UIView::BeginAnimations(NavLauncherTexts::FadeOutAnimation);
  UIKit::UIView::SetAnimationDuration(FadeDuration);
  UIKit::UIView::SetAnimationCurve(UIKit::UIViewAnimationCurve::EaseIn);
  UIKit::UIView::SetAnimationDelegate(Self(), &NavLauncher::FadeOutDidFinish);
  shown->SetTransform(CGAffineTransform::MakeScale(kSmallScale, kSmallScale));
  shown->SetAlpha(kSmallAlpha);
  UIKit::UIView::CommitAnimations();
}

void NavLauncher::FadeOutDidFinish(const std::string&, bool) {
  if (const auto shown = ShownView(target_)) {
    // The transform is reset so the view comes back at full size if it is opened again.
    shown->SetTransform(CGAffineTransform());
    shown->RemoveFromSuperview();
  }
  closing_ = false;
}

}  // namespace QuorvelsLib
