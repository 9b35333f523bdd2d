/*
 * Loads a controller's view lazily, links the view back to its controller as a responder, and
 * walks the container chain. It also presents and dismisses modal controllers by swapping views
 * inside the covered view's superview. Appearance moves from Disappeared to Appearing to Visible
 * to Disappearing and back. BeginAppearanceTransition and EndAppearanceTransition run the
 * controller's own callback first, then recurse into VisibleChildren. The presenter owns the
 * presented controller through modal_, while presenter_ and container_ are raw back-pointers. A
 * file-wide counter of ManagedSwap scopes silences the view tree's placement notifications while
 * presentations swap views, so that only the presentation code starts the appearance callbacks.
 */
#include "Platform/UIKit/UIViewController.h"

#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIInterfaceRotation.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {
namespace {

// While presentations swap views, the views' own window notifications must
// not start appearance changes of their own.
int managedSwaps = 0;

// The destructor restores the counter even when an exception leaves the scope; nested scopes (a
// dismissal that first dismisses a deeper one) just stack.
struct ManagedSwap {
  ManagedSwap() { ++managedSwaps; }
  ~ManagedSwap() { --managedSwaps; }
  ManagedSwap(const ManagedSwap&) = delete;
  ManagedSwap& operator=(const ManagedSwap&) = delete;
};

}  // namespace

UIViewController::UIViewController() {
  Foundation::AssertMainThread();
  UIInterfaceRotation::FollowDevice();
}

UIViewController::~UIViewController() {
  Foundation::AssertMainThread();
  // Clears the back-pointer of the presented controller, which other owners may keep alive after
  // this one is gone.
  if (modal_) modal_->presenter_ = nullptr;
}

const std::shared_ptr<UIView>& UIViewController::View() {
  Foundation::AssertMainThread();
  // LinkView runs before ViewDidLoad, so the new view already answers with this controller as its
  // responder there.
  if (!view_) {
    LoadView();
    if (!view_) throw std::logic_error("LoadView did not set a view");
    LinkView();
    ViewDidLoad();
  }
  // This second call links a view that was set while weak_from_this was still empty, such as
  // during construction.
  LinkView();
  return view_;
}

void UIViewController::SetView(std::shared_ptr<UIView> view) {
  Foundation::AssertMainThread();
  if (view_ == view) return;
  // The old view is unlinked only if it had been linked.
  if (view_ && viewLinked_) view_->SetViewControllerResponder({});
  view_ = std::move(view);
  viewLinked_ = false;
  LinkView();
}

void UIViewController::LinkView() {
  if (!view_ || viewLinked_) return;
  // Not possible while the controller is still being constructed; View()
  // links at the next use.
  std::weak_ptr<UIResponder> self = weak_from_this();
  // The pointer is expired during construction, or when the controller is not owned by a
  // shared_ptr.
  if (self.expired()) return;
  view_->SetViewControllerResponder(std::move(self));
  viewLinked_ = true;
}

void UIViewController::LoadView() {
  auto view = MakeView<UIView>(UIScreen::MainScreen().ApplicationFrame());
  view->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  SetView(std::move(view));
}

void UIViewController::SetTitle(std::string title) {
  Foundation::AssertMainThread();
  title_ = std::move(title);
  // NavigationItem() creates the navigation item if needed; the tab bar item is updated only if
  // one already exists.
  NavigationItem()->SetTitle(title_);
  if (tabBarItem_) tabBarItem_->SetTitle(title_);
}

const std::shared_ptr<UINavigationItem>& UIViewController::NavigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
  return navigationItem_;
}

const std::shared_ptr<UITabBarItem>& UIViewController::TabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_shared<UITabBarItem>(title_, nullptr, 0);
  return tabBarItem_;
}

void UIViewController::SetTabBarItem(std::shared_ptr<UITabBarItem> item) {
  tabBarItem_ = std::move(item);
  // Only a tab bar container is told; other containers are not notified.
  if (auto* tabs = dynamic_cast<UITabBarController*>(container_)) tabs->TabBarItemChanged();
}

UINavigationController* UIViewController::NavigationController() const noexcept {
  for (UIViewController* c = container_; c; c = c->container_) {
    if (auto* navigation = dynamic_cast<UINavigationController*>(c)) return navigation;
  }
  return nullptr;
}

UITabBarController* UIViewController::TabBarController() const noexcept {
  for (UIViewController* c = container_; c; c = c->container_) {
    if (auto* tabs = dynamic_cast<UITabBarController*>(c)) return tabs;
  }
  return nullptr;
}

UIViewController* UIViewController::TopLevel() noexcept {
  UIViewController* c = this;
  while (c->container_) c = c->container_;
  return c;
}

void UIViewController::PresentModalViewController(std::shared_ptr<UIViewController> controller, bool animated) {
  Foundation::AssertMainThread();
  if (!controller) throw std::invalid_argument("no view controller to present");
  // Misuse throws, whereas the state-dependent refusals below only log.
  if (controller.get() == this || controller->container_ || controller->presenter_ || controller->IsAppearingOrVisible()) {
    throw std::invalid_argument("the view controller to present is already shown");
  }
  if (modal_ || dismissing_) {
    Foundation::Log("Presentation refused: the controller already presents another or is dismissing it");
    return;
  }
  // The covered view is the top-level controller's view, because that is the view placed in the
  // window; View() may load it here.
  UIViewController* top = TopLevel();
  const std::shared_ptr<UIView> covered = top->View();
  UIView* host = covered->Superview();
  if (!host || !covered->Window()) {
    Foundation::Log("Presentation refused: the presenting controller's view is not in a window");
    return;
  }
  // The links are set before the presented view loads and before any callback, so
  // ModalViewController() is already set during ViewWillAppear.
  modal_ = controller;
  controller->presenter_ = this;
  controller->SetOrientationInHierarchy(orientation_);
  const std::shared_ptr<UIView> shown = controller->View();
  // The insert and remove calls below would otherwise fire OwnedViewPlacementChanged and start a
  // second transition.
  ManagedSwap swap;
  const bool onScreen = top->IsAppearingOrVisible();
  if (onScreen) {
    top->BeginAppearanceTransition(false, animated);
    controller->BeginAppearanceTransition(true, animated);
  }
  // The transform is reset first so bounds and center are set untransformed; the covered transform
  // then applies, e.g. a rotated root gives a rotated presented view.
  shown->SetTransform(CGAffineTransform::MakeIdentity());
  shown->SetBounds({{}, covered->Bounds().Size});
  shown->SetCenter(covered->Center());
  shown->SetTransform(covered->Transform());
  // The new view is inserted before the covered one is removed, so the host never holds neither.
  host->InsertSubviewAbove(shown, covered.get());
  covered->RemoveFromSuperview();
  if (onScreen) {
    top->EndAppearanceTransition();
    controller->EndAppearanceTransition();
  }
}

void UIViewController::DismissModalViewControllerAnimated(bool animated) {
  Foundation::AssertMainThread();
  if (!modal_) {
    // Called on a presented controller, this forwards to its presenter; with neither link set, it
    // does nothing.
    if (presenter_) presenter_->DismissModalViewControllerAnimated(animated);
    return;
  }
  // A dismissal requested from inside this dismissal's callbacks is ignored.
  if (dismissing_) return;
  const std::shared_ptr<UIViewController> leaving = modal_;
  // Whatever is presented over it goes first.
  if (leaving->modal_) leaving->DismissModalViewControllerAnimated(false);
  dismissing_ = true;
  UIViewController* top = TopLevel();
  const std::shared_ptr<UIView> shown = leaving->View();
  const std::shared_ptr<UIView> covered = top->View();
  UIView* host = shown->Superview();
  ManagedSwap swap;
  const bool onScreen = leaving->IsAppearingOrVisible();
  if (onScreen) {
    leaving->BeginAppearanceTransition(false, animated);
    top->BeginAppearanceTransition(true, animated);
  }
  // If the presented view has no superview, the covered view is not put back.
  if (host) host->InsertSubviewBelow(covered, shown.get());
  shown->RemoveFromSuperview();
  if (onScreen) leaving->EndAppearanceTransition();
  // modal_ is cleared after the leaving controller's ViewDidDisappear but before top's
  // ViewDidAppear; reordering these lines changes what ModalViewController() returns inside each
  // callback.
  modal_.reset();
  leaving->presenter_ = nullptr;
  dismissing_ = false;
  if (onScreen) top->EndAppearanceTransition();
}

void UIViewController::ViewWillAppear(bool) {}
void UIViewController::ViewDidAppear(bool) {}
void UIViewController::ViewWillDisappear(bool) {}
void UIViewController::ViewDidDisappear(bool) {}

bool UIViewController::IsAppearingOrVisible() const noexcept {
  return appearance_ == Appearance::Appearing || appearance_ == Appearance::Visible;
}

void UIViewController::BeginAppearanceTransition(bool appearing, bool animated) {
  Foundation::AssertMainThread();
  if (appearing) {
    // A repeated begin is ignored, so window notifications and containers never fire
    // ViewWillAppear twice.
    if (IsAppearingOrVisible()) return;
    View();
    appearance_ = Appearance::Appearing;
    transitionAnimated_ = animated;
    ViewWillAppear(animated);
  } else {
    if (!IsAppearingOrVisible()) return;
    appearance_ = Appearance::Disappearing;
    transitionAnimated_ = animated;
    ViewWillDisappear(animated);
  }
  for (const auto& child : VisibleChildren()) child->BeginAppearanceTransition(appearing, animated);
}

void UIViewController::EndAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Visible;
    ViewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    ViewDidDisappear(transitionAnimated_);
  } else {
    // An end with no begin before it touches neither this controller nor its children.
    return;
  }
  for (const auto& child : VisibleChildren()) child->EndAppearanceTransition();
}

void UIViewController::TransitionChildren(const std::shared_ptr<UIViewController>& leaving,
                                          const std::shared_ptr<UIViewController>& incoming, UIView& host,
                                          const CGRect& frame, const UIView* below, bool animated) {
  // Whether the callbacks run depends on this container; when it is off screen, the views are only
  // swapped.
  const bool onScreen = IsAppearingOrVisible();
  if (incoming) incoming->View();
  if (onScreen) {
    if (leaving) leaving->BeginAppearanceTransition(false, animated);
    if (incoming) incoming->BeginAppearanceTransition(true, animated);
  }
  // The leaving view is removed only if this host holds it.
  if (leaving && leaving->view_ && leaving->view_->Superview() == &host) leaving->view_->RemoveFromSuperview();
  if (incoming) {
    const std::shared_ptr<UIView> shown = incoming->View();
    shown->SetTransform(CGAffineTransform::MakeIdentity());
    shown->SetFrame(frame);
    shown->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    host.InsertSubviewBelow(shown, below);
  }
  if (onScreen) {
    if (leaving) leaving->EndAppearanceTransition();
    if (incoming) incoming->EndAppearanceTransition();
  }
}

bool UIViewController::IsTopLevelOnScreen() const {
  // Only a top-level controller whose view sits directly in a window that is not hidden counts as
  // on screen.
  if (container_ || !view_) return false;
  const auto* window = dynamic_cast<const UIWindow*>(view_->Superview());
  return window && !window->Hidden();
}

std::shared_ptr<UIViewController> UIViewController::PresentedInHierarchy() const {
  if (modal_) return modal_;
  // The search is depth first: this controller's own presentation, then each child's in order.
  for (const auto& child : Children()) {
    if (auto presented = child->PresentedInHierarchy()) return presented;
  }
  return nullptr;
}

void UIViewController::OwnedViewPlacementChanged() {
  // Contained controllers are driven by their container instead.
  if (managedSwaps > 0 || container_) return;
  const bool onScreen = IsTopLevelOnScreen();
  // A transition runs only on a real change, with Begin and End back to back and not animated.
  if (onScreen == IsAppearingOrVisible()) return;
  BeginAppearanceTransition(onScreen, false);
  EndAppearanceTransition();
}

void UIViewController::OwnedViewWindowResized() {
  // Only a top-level controller reacts to a window resize.
  if (!container_) UIInterfaceRotation::WindowResized(*this);
}

bool UIViewController::ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
  return orientation == UIInterfaceOrientation::Portrait;
}

void UIViewController::DidRotateFromInterfaceOrientation(UIInterfaceOrientation) {}

void UIViewController::SetOrientationInHierarchy(UIInterfaceOrientation orientation) {
  orientation_ = orientation;
  // The orientation reaches every child, shown or not, while NotifyRotation below reaches only the
  // visible ones.
  for (const auto& child : Children()) child->SetOrientationInHierarchy(orientation);
}

void UIViewController::NotifyRotation(UIInterfaceOrientation fromOrientation) {
  DidRotateFromInterfaceOrientation(fromOrientation);
  for (const auto& child : VisibleChildren()) child->NotifyRotation(fromOrientation);
}

void UIViewController::Adopt(UIViewController& child) {
  // A controller that is already contained or presented cannot be adopted.
  if (child.container_ || child.presenter_) throw std::invalid_argument("the view controller already has a parent");
  child.container_ = this;
  child.SetOrientationInHierarchy(orientation_);
}

void UIViewController::Release(UIViewController& child) {
  // Releasing a controller that this one does not contain does nothing.
  if (child.container_ == this) child.container_ = nullptr;
}

UIResponder* UIViewController::NextResponder() const { return view_ ? view_->Superview() : nullptr; }

UIWindow* UIViewController::ResponderWindow() const { return view_ ? view_->Window() : nullptr; }

}  // namespace UIKit
