/*
 * Carries out desktop keys by finding targets in the key window's view tree and acting through the
 * same paths a touch takes. ShownArea and Shown decide what counts as visible, FrontList picks the
 * list that paging and search act on, and Escape tries a fixed order of candidates. Taps go
 * through UIPointerInput, so controls get a real touch down and touch up. Pop-ups registered by
 * CloseOnEscape live in a static list that Escape prunes of dead views and searches newest first.
 */
#include "Platform/UIKit/UIDesktopKeys.h"

#include <limits>
#include <memory>
#include <vector>

#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UINavigationBackButton.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIViewController.h"

namespace UIKit {
namespace {

// The part of `view` inside the window, in the window's coordinates; empty
// when it is not shown.
CGRect ShownArea(const UIView& view, const UIWindow& window) {
  // A view in another window, or in none, counts as not shown.
  if (view.Window() != &window) return {};
  for (const UIView* v = &view; v; v = v->Superview()) {
    // The view itself or any ancestor that is hidden or has alpha below 0.01 hides it.
    if (v->Hidden() || v->Alpha() < 0.01) return {};
  }
  // Converting to a null view gives window coordinates; intersecting with the window's bounds
  // drops whatever lies off screen.
  const CGRect area = view.ConvertRectToView(view.Bounds(), nullptr).Intersection(window.Bounds());
  return area.Width() > 0 && area.Height() > 0 ? area : CGRect();
}

// Every shown view of type T in the window, back to front.
template <typename T>
std::vector<std::shared_ptr<T>> Shown(UIWindow& window) {
  std::vector<std::shared_ptr<T>> found;
  // Depth first, subviews in order: the order they are drawn in.
  const auto visit = [&](auto&& self, UIView& view) -> void {
    // A hidden or transparent view prunes its whole subtree.
    if (view.Hidden() || view.Alpha() < 0.01) return;
    // ShownArea also drops views lying outside the window's bounds or with no width or height
    // there.
    if (auto* typed = dynamic_cast<T*>(&view); typed && !ShownArea(view, window).IsEmpty()) {
      found.push_back(std::static_pointer_cast<T>(view.SharedView()));
    }
    for (const auto& subview : view.Subviews()) self(self, *subview);
  };
  visit(visit, window);
  return found;
}

// A tap at the middle of the shown part of `view`, through the touch path
// a finger takes.
void Tap(UIWindow& window, const UIView& view) {
  const CGRect area = ShownArea(view, window);
  const CGPoint middle(area.MidX(), area.MidY());
  // Down then up at the same point, which a control reads as touch up inside.
  UIPointerInput finger;
  finger.Down(window, middle);
  finger.Up(middle);
}

std::shared_ptr<UITableView> FrontList(UIWindow& window) {
  // A list qualifies when its shown area is at least a quarter of the window's; in a 320 x 480
  // window that is 38400 square points.
  const CGFloat quarter = window.Bounds().Width() * window.Bounds().Height() / 4;
  const auto tables = Shown<UITableView>(window);
  // Walking from the end picks the last-drawn qualifying list, the one on top.
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
    const CGRect area = ShownArea(**it, window);
    if (area.Width() * area.Height() >= quarter) return *it;
  }
  return nullptr;
}

// Whether `view` belongs to a screen presented modally (or to a container
// inside one).
bool InModalScreen(const UIView& view) {
  for (const UIView* v = &view; v; v = v->Superview()) {
    const auto* controller = dynamic_cast<const UIViewController*>(v->ViewControllerResponder());
    for (; controller; controller = controller->ParentViewController()) {
      const UIViewController* parent = controller->ParentViewController();
      // A controller counts when its parent presents it as its modal view controller; every
      // ancestor controller of every view up the superview chain is checked.
      if (parent && parent->ModalViewController() == controller) return true;
    }
  }
  return false;
}

struct EscapeClose {
  std::weak_ptr<UIView> view;
  std::function<void()> close;
};

std::vector<EscapeClose>& EscapeCloses() {
  static std::vector<EscapeClose> closes;
  return closes;
}

bool EndsAScreen(const UIBarButtonItemView& button) {
  const std::string title = button.Item()->DisplayTitle();
  // Matched by the item's display title text.
  return title == "Cancel" || title == "Done";
}

}  // namespace

bool UIDesktopKeys::MoveFrontList(ListMove move) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  const auto list = FrontList(*window);
  if (!list) return false;
  // The float maximum stands for a scroll long enough to reach either end.
  constexpr CGFloat kFar = std::numeric_limits<float>::max();
  const CGFloat page = list->Bounds().Height();
  CGFloat by = 0;
  switch (move) {
    case ListMove::PageUp: by = -page; break;
    case ListMove::PageDown: by = page; break;
    case ListMove::Home: by = -kFar; break;
    case ListMove::End: by = kFar; break;
  }
  return list->ScrollBy({0, by});
}

bool UIDesktopKeys::Escape() {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  if (const auto alerts = UIAlertView::VisibleAlerts(); !alerts.empty()) {
    const auto& newest = alerts.back();
    if (newest->CancelButtonIndex() < 0) return false;
    newest->TapButton(newest->CancelButtonIndex());
    return true;
  }
  auto& closes = EscapeCloses();
  // Expired entries go first, so every lock below yields a live view.
  std::erase_if(closes, [](const EscapeClose& entry) { return entry.view.expired(); });
  for (auto it = closes.rbegin(); it != closes.rend(); ++it) {
    const auto view = it->view.lock();
    if (ShownArea(*view, *window).IsEmpty()) continue;
    // The closure is copied before it runs, since it may call CloseOnEscape and reallocate the
    // vector holding the entry.
    const auto close = it->close;
    close();
    return true;
  }
  const auto searches = Shown<UISearchBar>(*window);
  for (auto it = searches.rbegin(); it != searches.rend(); ++it) {
    const auto& cancel = (*it)->CancelButton();
    if ((*it)->ShowsCancelButton() && cancel && !ShownArea(*cancel, *window).IsEmpty()) {
      Tap(*window, *cancel);
      return true;
    }
  }
  const auto buttons = Shown<UIBarButtonItemView>(*window);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if ((*it)->Enabled() && EndsAScreen(**it) && InModalScreen(**it)) {
      Tap(*window, **it);
      return true;
    }
  }
  // With several back buttons shown, the last drawn is tapped.
  if (const auto backs = Shown<UINavigationBackButton>(*window); !backs.empty()) {
    Tap(*window, *backs.back());
    return true;
  }
  return false;
}

void UIDesktopKeys::CloseOnEscape(const std::shared_ptr<UIView>& view, std::function<void()> close) {
  EscapeCloses().push_back({view, std::move(close)});
}

bool UIDesktopKeys::NextTextField(bool backwards) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  std::vector<std::shared_ptr<UITextField>> fields;
  for (auto& field : Shown<UITextField>(*window)) {
    if (field->Enabled()) fields.push_back(std::move(field));
  }
  if (fields.empty()) return false;
  const auto typing = window->FirstResponder();
  // With no field being typed into, forward starts at the first field and backward at the last.
  std::size_t next = backwards ? fields.size() - 1 : 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != typing) continue;
    // Wraps at both ends; with 3 fields, backward from index 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (i + fields.size() - 1) % fields.size() : (i + 1) % fields.size();
    break;
  }
  return fields[next]->BecomeFirstResponder();
}

bool UIDesktopKeys::StartSearch() {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  const auto list = FrontList(*window);
  if (!list) return false;
  std::shared_ptr<UISearchBar> search;
  const auto visit = [&](auto&& self, UIView& view) -> void {
    // Stops at the first search bar in depth-first order under the list.
    if (search) return;
    if (auto* bar = dynamic_cast<UISearchBar*>(&view)) {
      search = std::static_pointer_cast<UISearchBar>(bar->SharedView());
      return;
    }
    for (const auto& subview : view.Subviews()) self(self, *subview);
  };
  visit(visit, *list);
  if (!search || !search->TextField()) return false;
  list->ScrollBy({0, -std::numeric_limits<float>::max()});
  // Layout runs after the scroll so the field's position is current before it is checked as shown.
  window->LayoutIfNeeded();
  if (ShownArea(*search->TextField(), *window).IsEmpty()) return false;
  Tap(*window, *search->TextField());
  return true;
}

}  // namespace UIKit
