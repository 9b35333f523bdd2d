#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <unordered_set>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIViewOwner.h"

namespace UIKit {
namespace {

std::vector<UIWindow*>& Registry() {
  static std::vector<UIWindow*> windows;
  return windows;
}

UIWindow* keyWindow = nullptr;
bool layoutQueued = false;

// Clears the queued flag when the queued pass is dropped unrun (a reset of
// the main queue); a pass that runs clears it as it starts, and the next
// pass it queues must keep it.
struct QueuedLayout {
  bool ran = false;
  ~QueuedLayout() {
    if (!ran) layoutQueued = false;
  }
};

}  // namespace

UIWindow::UIWindow(ViewKey key) : UIWindow(key, UIScreen::MainScreen().Bounds()) {}

UIWindow::UIWindow(ViewKey key, const CGRect& frame) : UIView(key, frame) {
  SetHidden(true);
  Registry().push_back(this);
}

UIWindow::~UIWindow() {
  std::erase(Registry(), this);
  if (keyWindow == this) keyWindow = nullptr;
}

void UIWindow::MakeKeyWindow() {
  Foundation::AssertMainThread();
  if (keyWindow == this) return;
  if (keyWindow) keyWindow->ResignKeyWindow();
  keyWindow = this;
  BecomeKeyWindow();
}

void UIWindow::MakeKeyAndVisible() {
  Foundation::AssertMainThread();
  // Key first: controllers that appear when the window shows find it key.
  MakeKeyWindow();
  SetHidden(false);
  ScheduleLayout();
}

namespace {

// The owners of the window's direct subviews, gathered before any is told
// (an owner may change the subviews).
std::vector<std::shared_ptr<UIResponder>> DirectOwners(const UIView& window) {
  std::vector<std::shared_ptr<UIResponder>> owners;
  for (const auto& view : window.Subviews()) {
    if (UIResponder* owner = view->ViewControllerResponder()) owners.push_back(owner->shared_from_this());
  }
  return owners;
}

}  // namespace

void UIWindow::SetHidden(bool hidden) {
  if (hidden == Hidden()) return;
  UIView::SetHidden(hidden);
  for (const auto& owner : DirectOwners(*this)) {
    if (auto* link = dynamic_cast<UIViewOwner*>(owner.get())) link->OwnedViewPlacementChanged();
  }
}

void UIWindow::BoundsSizeChanged(CGSize oldSize) {
  UIView::BoundsSizeChanged(oldSize);
  for (const auto& owner : DirectOwners(*this)) {
    if (auto* link = dynamic_cast<UIViewOwner*>(owner.get())) link->OwnedViewWindowResized();
  }
}

bool UIWindow::IsKeyWindow() const noexcept { return keyWindow == this; }
UIWindow* UIWindow::KeyWindow() noexcept { return keyWindow; }
std::vector<UIWindow*> UIWindow::Windows() { return Registry(); }

namespace {

// Whether `view` can still take part in a touch: in `window`, and neither it
// nor a view above it hidden or closed to user interaction.
bool TakesTouches(const UIView& view, const UIWindow& window) noexcept {
  if (view.Window() != &window) return false;
  for (const UIView* above = &view; above; above = above->Superview()) {
    if (above->Hidden() || !above->UserInteractionEnabled()) return false;
  }
  return true;
}

// The scroll view that takes a touch on `view` once it drags: the nearest
// one above a control that does not follow drags itself.
std::shared_ptr<UIScrollView> DragTakerFor(const UIView* view) {
  const auto* control = dynamic_cast<const UIControl*>(view);
  if (!control || control->TracksDrags()) return nullptr;
  for (UIView* above = view->Superview(); above; above = above->Superview()) {
    if (auto* scrollView = dynamic_cast<UIScrollView*>(above)) {
      return std::static_pointer_cast<UIScrollView>(scrollView->SharedView());
    }
  }
  return nullptr;
}

// The scroll view that a touch whose view is out of `window` (or gone) is
// dragging: the nearest view that held that view when the touch began, is
// still in the window, can take touches and is dragging. With one pointer
// its drag is this touch's, which goes on with it.
std::shared_ptr<UIScrollView> DragLeftBehind(const UITouch& touch, const UIView* view, const UIWindow& window) {
  if (view && view->Window() == &window) return nullptr;
  for (const std::weak_ptr<UIView>& weak : touch.ViewsAbove()) {
    const auto scrollView = std::dynamic_pointer_cast<UIScrollView>(weak.lock());
    if (scrollView && scrollView->Dragging() && TakesTouches(*scrollView, window)) return scrollView;
  }
  return nullptr;
}

}  // namespace

void UIWindow::SendEvent(const UIEvent& event) {
  Foundation::AssertMainThread();
  if (event.Type() != UIEventType::Touches) return;
  for (const auto& touch : event.AllTouches()) {
    if (touch->Window() != this) continue;
    if (touch->Phase() == UITouchPhase::Began) {
      const std::shared_ptr<UIView> hit = HitTest(touch->LocationInView(nullptr), &event);
      touch->SetView(hit);
      const std::shared_ptr<UIScrollView> taker = DragTakerFor(hit.get());
      touch->SetDragTaker(taker);
      if (taker) taker->WatchTouch(*touch);
    }
    std::shared_ptr<UIView> view = touch->View();
    if (touch->Phase() != UITouchPhase::Began && (!view || !TakesTouches(*view, *this))) {
      const std::shared_ptr<UIScrollView> drag = DragLeftBehind(*touch, view.get(), *this);
      WithdrawTouch(touch, event, drag);
      if (!drag) continue;
      view = drag;
    }
    if (!view) continue;
    const UITouchSet touches{touch};
    if (touch->Phase() == UITouchPhase::Moved) {
      const std::shared_ptr<UIScrollView> taker = touch->DragTaker();
      if (taker && taker->WouldDrag(*touch)) {
        WithdrawTouch(touch, event, taker);
        taker->AdoptTouch(touches, &event);
        continue;
      }
    }
    switch (touch->Phase()) {
      case UITouchPhase::Began: view->TouchesBegan(touches, &event); break;
      case UITouchPhase::Moved: view->TouchesMoved(touches, &event); break;
      case UITouchPhase::Stationary: break;
      case UITouchPhase::Ended: view->TouchesEnded(touches, &event); break;
      case UITouchPhase::Cancelled: view->TouchesCancelled(touches, &event); break;
    }
  }
}

void UIWindow::WithdrawTouch(const std::shared_ptr<UITouch>& touch, const UIEvent& event,
                             const std::shared_ptr<UIView>& next) {
  const std::shared_ptr<UIView> view = touch->View();
  const std::vector<std::weak_ptr<UIView>> above = touch->ViewsAbove();
  touch->SetView(next);
  touch->SetDragTaker(nullptr);
  // Every responder a cancel sent here reaches by its default forwarding.
  std::unordered_set<const UIResponder*> reached;
  const auto cancel = [&](UIResponder& responder) {
    for (const UIResponder* r = &responder; r; r = r->NextResponder()) reached.insert(r);
    responder.TouchesCancelled({touch}, &event);
  };
  if (view) cancel(*view);
  // A view out of the window (or gone) no longer reaches the views that
  // held it when the touch began, a table that tracks the row's touch among
  // them: each of those still in this window hears the cancel, once, up to
  // `next` (the touch goes on there, and has not ended for it or above it).
  for (const std::weak_ptr<UIView>& weak : above) {
    const std::shared_ptr<UIView> holder = weak.lock();
    if (next && holder == next) break;
    if (holder && holder->Window() == this && !reached.contains(holder.get())) cancel(*holder);
  }
}

void UIWindow::ScheduleLayout() {
  if (layoutQueued) return;
  layoutQueued = true;
  auto token = std::make_shared<QueuedLayout>();
  Foundation::NSRunLoop::Main().InvokeAsync([token] {
    token->ran = true;
    layoutQueued = false;
    LayoutAllWindows();
  });
}

void UIWindow::LayoutAllWindows() {
  Foundation::AssertMainThread();
  for (UIWindow* window : Windows()) window->LayoutIfNeeded();
}

UIResponder* UIWindow::NextResponder() const {
  return &UIApplication::SharedApplication();
}

void UIWindow::DropFirstResponderIfIn(const UIView* subtree) {
  const std::shared_ptr<UIResponder> current = FirstResponder();
  const auto* view = dynamic_cast<const UIView*>(current.get());
  // A controller stands where its view is.
  if (const auto* owner = dynamic_cast<const UIViewOwner*>(current.get()); !view && owner) view = owner->OwnedView();
  if (!view || !view->IsDescendantOfView(subtree)) return;
  firstResponder_.reset();
  current->DidResignFirstResponder();
}

}  // namespace UIKit
