/*
 * Implements the view tree on top of one layer per view. Geometry setters write the layer and,
 * when the size changes, resize subviews by their masks and mark the view for layout. Hierarchy
 * changes go through Insert and Detach, which keep the subview list, the sublayer order and the
 * superview back-pointers in step and fire the will/did hooks in a fixed order. Window changes are
 * pushed down the subtree before and after the move, and the owning controller hears of them
 * afterwards. LayoutIfNeeded clears layout marks top down, and hit testing walks children front to
 * back through each child's inverse transform.
 */
#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIViewAnimation.h"
#include "Platform/UIKit/UIViewOwner.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {

using QuartzCore::CAAnimatableProperty;

UIView::UIView(ViewKey key, const CGRect& frame) : UIView(key, frame, std::make_shared<QuartzCore::CALayer>()) {}

// The layer calls back into this view to draw, so the delegate is set before anything can ask it
// to.
UIView::UIView(ViewKey, const CGRect& frame, std::shared_ptr<QuartzCore::CALayer> layer) : layer_(std::move(layer)) {
  Foundation::AssertMainThread();
  layer_->SetDelegate(this);
  layer_->SetFrame(frame);
}

UIView::~UIView() {
  Foundation::AssertMainThread();
  // Children may outlive this view through other owners, so their back-pointers are cleared rather
  // than left pointing at freed memory.
  for (const auto& child : subviews_) child->superview_ = nullptr;
  layer_->SetDelegate(nullptr);
}

void UIView::SetGeometry(const CGRect& bounds, CGPoint center) {
  // The old size is read before the layer changes, so BoundsSizeChanged runs only on a real size
  // change, not on a move or an origin change.
  const CGSize oldSize = Bounds().Size;
  layer_->SetBounds(bounds);
  layer_->SetPosition(center);
  if (oldSize != bounds.Size) BoundsSizeChanged(oldSize);
}

void UIView::SetFrame(const CGRect& frame) {
  Foundation::AssertMainThread();
  // Capture runs before the layer changes so an open animation block can record the old values.
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Position);
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Bounds);
  // Standardizing turns a negative width or height into a positive one with the origin moved, so
  // the centre is the true middle.
  const CGRect f = frame.Standardized();
  // The bounds origin (the scroll offset) is kept; only the size and the centre come from the
  // frame.
  SetGeometry({Bounds().Origin, f.Size}, {f.MidX(), f.MidY()});
}

void UIView::SetBounds(const CGRect& bounds) {
  Foundation::AssertMainThread();
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Bounds);
  SetGeometry(bounds, Center());
}

void UIView::SetCenter(CGPoint center) {
  Foundation::AssertMainThread();
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Position);
  layer_->SetPosition(center);
}

void UIView::SetTransform(const CGAffineTransform& transform) {
  Foundation::AssertMainThread();
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Transform);
  layer_->SetAffineTransform(transform);
}

void UIView::BoundsSizeChanged(CGSize oldSize) {
  if (autoresizesSubviews_) ResizeSubviews(oldSize);
  SetNeedsLayout();
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their
// current lengths (equally when they are all zero).
void Distribute(CGFloat delta, CGFloat* parts[3], const bool flexible[3]) {
  // Negative lengths weigh as zero, and rigid parts take no share at all.
  CGFloat total = 0;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (!flexible[i]) continue;
    total += std::max<CGFloat>(*parts[i], 0);
    ++count;
  }
  if (count == 0) return;
  // E.g. delta 20 with a flexible left margin of 10 and width of 30: total 40, so left grows by 5
  // and width by 15; with all flexible parts at 0 and two flexible, each takes 10.
  for (int i = 0; i < 3; ++i) {
    if (!flexible[i]) continue;
    *parts[i] += total > 0 ? delta * std::max<CGFloat>(*parts[i], 0) / total : delta / count;
  }
}

}  // namespace

void UIView::ResizeSubviews(CGSize oldSize) {
  const CGSize newSize = Bounds().Size;
  // Iterates a copy, so a subclass's SetFrame that changes the tree cannot invalidate the loop.
  const auto children = subviews_;
  for (const auto& child : children) {
    const unsigned mask = child->autoresizingMask_;
    if (mask == UIViewAutoresizingNone) continue;
    const CGRect f = child->Frame();
    // Margins are measured against the old size, so the rigid parts stay fixed while the flexible
    // ones absorb the change.
    CGFloat left = f.X(), width = f.Width(), right = oldSize.Width - f.MaxX();
    CGFloat top = f.Y(), height = f.Height(), bottom = oldSize.Height - f.MaxY();
    CGFloat* horizontal[3] = {&left, &width, &right};
    const bool flexH[3] = {(mask & UIViewAutoresizingFlexibleLeftMargin) != 0,
                           (mask & UIViewAutoresizingFlexibleWidth) != 0,
                           (mask & UIViewAutoresizingFlexibleRightMargin) != 0};
    CGFloat* vertical[3] = {&top, &height, &bottom};
    const bool flexV[3] = {(mask & UIViewAutoresizingFlexibleTopMargin) != 0,
                           (mask & UIViewAutoresizingFlexibleHeight) != 0,
                           (mask & UIViewAutoresizingFlexibleBottomMargin) != 0};
    Distribute(newSize.Width - oldSize.Width, horizontal, flexH);
    Distribute(newSize.Height - oldSize.Height, vertical, flexV);
    // E.g. a child at x 10, width 100 in a 200-wide view with only a flexible width: growing to
    // 300 gives width 200. Only width and height are clamped at zero; a margin may go negative.
    child->SetFrame({left, top, std::max<CGFloat>(width, 0), std::max<CGFloat>(height, 0)});
  }
}

UIWindow* UIView::Window() const noexcept {
  const UIView* top = this;
  while (top->superview_) top = top->superview_;
  // The root of the tree counts only if it is a window; a detached subtree yields null.
  return dynamic_cast<UIWindow*>(const_cast<UIView*>(top));
}

bool UIView::IsDescendantOfView(const UIView* view) const noexcept {
  // Starts at this view, so a view counts as its own descendant.
  for (const UIView* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

void UIView::PropagateWindowChange(UIWindow* oldWindow, UIWindow* newWindow, bool before) {
  if (before) {
    WillMoveToWindow(newWindow);
    // Before the move, any first responder inside this subtree is dropped from the old window.
    if (oldWindow) oldWindow->DropFirstResponderIfIn(this);
  } else {
    DidMoveToWindow();
  }
  // The parent's hooks run before its children's, over a copy, because the hooks may change the
  // tree.
  const auto children = subviews_;
  for (const auto& child : children) child->PropagateWindowChange(oldWindow, newWindow, before);
  // The owner is told only after the whole subtree has finished its did-move hooks.
  if (!before) NotifyOwner();
}

void UIView::NotifyOwner() {
  if (controller_.expired()) return;
  // Controllers that are not UIViewOwner are skipped.
  if (auto* owner = dynamic_cast<UIViewOwner*>(controller_.lock().get())) owner->OwnedViewPlacementChanged();
}

void UIView::Insert(std::shared_ptr<UIView> view, std::size_t index) {
  if (!view || view.get() == this) return;
  // The check starts at this view, so it rejects a move of any ancestor beneath its own
  // descendant.
  if (IsDescendantOfView(view.get())) throw std::invalid_argument("a view cannot become a subview of its own subview");
  if (view->superview_ == this) {
    // Only the order changes.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    subviews_.erase(it);
    // The index is clamped after the erase, so an index past the end brings the view to the front.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  } else {
    UIView* oldParent = view->superview_;
    UIWindow* oldWindow = view->Window();
    UIWindow* newWindow = Window();
    // Hook order: will-move-to-superview, will-move-to-window, old parent's will-remove, detach,
    // insert, did-move-to-superview, did-move-to-window, then this view's did-add. The window
    // hooks run only when the window really changes.
    view->WillMoveToSuperview(this);
    if (oldWindow != newWindow) view->PropagateWindowChange(oldWindow, newWindow, true);
    if (oldParent) {
      oldParent->WillRemoveSubview(view.get());
      // The `view` parameter still holds a reference, so detaching from the old parent cannot free
      // the view.
      oldParent->Detach(view.get());
    }
    index = std::min(index, subviews_.size());
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->DidMoveToSuperview();
    if (oldWindow != newWindow) view->PropagateWindowChange(oldWindow, newWindow, false);
    DidAddSubview(view.get());
  }
  // The layers follow the subview order; other layers keep their places.
  if (index + 1 < subviews_.size()) {
    // The layer goes just below the next subview's layer, so sublayers that are not subviews'
    // layers keep their places.
    layer_->InsertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
  } else {
    layer_->AddSublayer(view->layer_);
  }
  SetNeedsLayout();
}

void UIView::Detach(UIView* child) {
  // Fires no hooks; Insert and RemoveFromSuperview call the hooks around it. A view that is not a
  // child is ignored.
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [child](const auto& v) { return v.get() == child; });
  if (it == subviews_.end()) return;
  child->layer_->RemoveFromSuperlayer();
  child->superview_ = nullptr;
  subviews_.erase(it);
  SetNeedsLayout();
}

void UIView::AddSubview(std::shared_ptr<UIView> view) {
  Foundation::AssertMainThread();
  // For a view that is already a child this only reorders it to the front.
  Insert(std::move(view), subviews_.size());
}

void UIView::InsertSubview(std::shared_ptr<UIView> view, std::size_t index) {
  Foundation::AssertMainThread();
  Insert(std::move(view), index);
}

void UIView::InsertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling) {
  Foundation::AssertMainThread();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
  // An unknown sibling makes this an append, putting the view at the front.
  if (it == subviews_.end()) {
    AddSubview(std::move(view));
    return;
  }
  std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
  // Moving a view that sits before the sibling shifts the sibling down.
  auto self = std::find(subviews_.begin(), subviews_.end(), view);
  // E.g. [A, B, C], A below C: C is at 2, A sits before it, so index 1; after Insert erases A, [B,
  // C] becomes [B, A, C].
  if (self != subviews_.end() && self < it) --index;
  Insert(std::move(view), index);
}

void UIView::InsertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling) {
  Foundation::AssertMainThread();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
  if (it == subviews_.end()) {
    AddSubview(std::move(view));
    return;
  }
  std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
  auto self = std::find(subviews_.begin(), subviews_.end(), view);
  // E.g. [A, B, C], A above B: 1 + 1 = 2, lowered to 1; erasing A and inserting at 1 gives [B, A,
  // C].
  if (self != subviews_.end() && self < it) --index;
  Insert(std::move(view), index);
}

void UIView::BringSubviewToFront(const UIView* view) {
  Foundation::AssertMainThread();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
  // `*it` is copied into Insert's by-value parameter, so the reference survives Insert erasing the
  // list entry.
  if (it != subviews_.end()) Insert(*it, subviews_.size());
}

void UIView::SendSubviewToBack(const UIView* view) {
  Foundation::AssertMainThread();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
  if (it != subviews_.end()) Insert(*it, 0);
}

void UIView::RemoveFromSuperview() {
  Foundation::AssertMainThread();
  UIView* parent = superview_;
  if (!parent) return;
  // The superview's list holds the only reference for all we know.
  const std::shared_ptr<UIView> self = SharedView();
  // The window is read before detaching, because afterwards the view no longer reaches it.
  UIWindow* window = Window();
  WillMoveToSuperview(nullptr);
  if (window) PropagateWindowChange(window, nullptr, true);
  parent->WillRemoveSubview(this);
  parent->Detach(this);
  DidMoveToSuperview();
  if (window) PropagateWindowChange(window, nullptr, false);
}

std::shared_ptr<UIView> UIView::ViewWithTag(int tag) {
  // Depth first, this view before its subviews in order; with the default tag of 0, asking for 0
  // returns this view unless it was retagged.
  if (tag_ == tag) return SharedView();
  for (const auto& child : subviews_) {
    if (auto found = child->ViewWithTag(tag)) return found;
  }
  return nullptr;
}

// Default hooks do nothing; subclasses override them.
void UIView::DidAddSubview(UIView*) {}
void UIView::WillRemoveSubview(UIView*) {}
void UIView::WillMoveToSuperview(UIView*) {}
void UIView::DidMoveToSuperview() {}
void UIView::WillMoveToWindow(UIWindow*) {}
void UIView::DidMoveToWindow() {}

void UIView::SetHidden(bool hidden) {
  Foundation::AssertMainThread();
  // Not captured, so hiding is never animated.
  layer_->SetHidden(hidden);
}

void UIView::SetAlpha(CGFloat alpha) {
  Foundation::AssertMainThread();
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::Opacity);
  layer_->SetOpacity(static_cast<float>(alpha));
}

void UIView::SetBackgroundColor(UIColorPtr color) {
  Foundation::AssertMainThread();
  ViewAnimation::Capture(*layer_, CAAnimatableProperty::BackgroundColor);
  backgroundColor_ = std::move(color);
  // A null colour clears the layer's background; a pattern colour fills it with its image at the
  // image's scale.
  if (!backgroundColor_) {
    layer_->SetBackgroundColor(std::nullopt);
  } else if (const auto& pattern = backgroundColor_->PatternImage()) {
    layer_->SetBackgroundPattern(pattern->CGImage(), pattern->Scale());
  } else {
    layer_->SetBackgroundColor(backgroundColor_->CGColor());
  }
}

void UIView::SetContentMode(UIViewContentMode mode) {
  Foundation::AssertMainThread();
  contentMode_ = mode;
  // A new content mode changes how the content is shown, so the layer is asked to redraw.
  SetNeedsDisplay();
}

void UIView::LayoutSubviews() {}

void UIView::SetNeedsLayout() {
  Foundation::AssertMainThread();
  needsLayout_ = true;
  // Outside a window only the flag is set; it waits for a LayoutIfNeeded or for the view joining a
  // window whose layout it marks.
  if (UIWindow* window = Window()) window->ScheduleLayout();
}

void UIView::LayoutIfNeeded() {
  Foundation::AssertMainThread();
  if (needsLayout_) {
    // The flag is cleared before LayoutSubviews, so a SetNeedsLayout inside it marks the view
    // again for a later pass instead of being lost.
    needsLayout_ = false;
    LayoutSubviews();
  }
  const auto children = subviews_;
  // Children are laid out after the parent, so they see the frames the parent's layout gave them.
  for (const auto& child : children) child->LayoutIfNeeded();
}

CGSize UIView::SizeThatFits(CGSize) const { return Bounds().Size; }

void UIView::SizeToFit() {
  Foundation::AssertMainThread();
  const CGRect f = Frame();
  // Keeps the origin; only the size takes SizeThatFits's answer.
  SetFrame({f.Origin, SizeThatFits(f.Size)});
}

void UIView::DrawRect(const CGRect&) {}

void UIView::SetNeedsDisplay() {
  Foundation::AssertMainThread();
  layer_->SetNeedsDisplay();
}
void UIView::SetNeedsDisplayInRect(const CGRect& rect) {
  Foundation::AssertMainThread();
  layer_->SetNeedsDisplayInRect(rect);
}

void UIView::DrawLayerInContext(QuartzCore::CALayer&, CoreGraphics::CGContext& context) {
  // Pushing the layer's context makes it the current one, so drawing calls inside DrawRect land in
  // the layer; DrawRect always receives the full bounds.
  UIGraphicsPushContext(context);
  DrawRect(Bounds());
  UIGraphicsPopContext();
}

CGPoint UIView::ConvertPointToView(CGPoint point, const UIView* view) const {
  return layer_->ConvertPointToLayer(point, view ? view->layer_.get() : nullptr);
}

CGPoint UIView::ConvertPointFromView(CGPoint point, const UIView* view) const {
  return layer_->ConvertPointFromLayer(point, view ? view->layer_.get() : nullptr);
}

namespace {

template <typename Convert>
CGRect ConvertCorners(const CGRect& rect, Convert convert) {
  // The result is the axis-aligned box around the four converted corners; e.g. a 10 by 20 rect
  // under a quarter turn comes back 20 by 10.
  const CGRect r = rect.Standardized();
  const CGPoint corners[] = {convert(CGPoint(r.MinX(), r.MinY())), convert(CGPoint(r.MaxX(), r.MinY())),
                             convert(CGPoint(r.MinX(), r.MaxY())), convert(CGPoint(r.MaxX(), r.MaxY()))};
  CGFloat x0 = corners[0].X, x1 = x0, y0 = corners[0].Y, y1 = y0;
  for (const CGPoint& p : corners) {
    x0 = std::min(x0, p.X);
    x1 = std::max(x1, p.X);
    y0 = std::min(y0, p.Y);
    y1 = std::max(y1, p.Y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

CGRect UIView::ConvertRectToView(const CGRect& rect, const UIView* view) const {
  return ConvertCorners(rect, [&](CGPoint p) { return ConvertPointToView(p, view); });
}

CGRect UIView::ConvertRectFromView(const CGRect& rect, const UIView* view) const {
  return ConvertCorners(rect, [&](CGPoint p) { return ConvertPointFromView(p, view); });
}

bool UIView::PointInside(CGPoint point, const UIEvent*) const { return Bounds().Contains(point); }

bool UIView::ScrollWheel(CGPoint, CGPoint) { return false; }

std::shared_ptr<UIView> UIView::HitTest(CGPoint point, const UIEvent* event) {
  Foundation::AssertMainThread();
  // A view below 0.01 opacity, hidden or not interactive hides its whole subtree from hits.
  if (Hidden() || !userInteractionEnabled_ || Alpha() < 0.01) return nullptr;
  // A child outside this view's bounds is never reached, as the point is rejected here first.
  if (!PointInside(point, event)) return nullptr;
  const auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // Children are tried front to back; the point is mapped into each child's coordinates by the
    // inverse of its transform to this layer, and a child whose transform cannot be inverted is
    // skipped.
    const auto inverse = (*it)->layer_->TransformToSuperlayer().Inverted();
    if (!inverse) continue;
    if (auto hit = (*it)->HitTest(inverse->Apply(point), event)) return hit;
  }
  // No child took the point, so this view is the hit.
  return SharedView();
}

UIResponder* UIView::NextResponder() const {
  // A live controller comes before the superview; once it has gone the chain falls back to the
  // superview.
  if (auto controller = controller_.lock()) return controller.get();
  return superview_;
}

}  // namespace UIKit
