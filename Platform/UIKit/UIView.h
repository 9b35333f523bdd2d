#pragma once
// Stands in for the platform's view: a rectangle in a tree of views that
// draws itself, lays out its subviews and handles touches.
//
// Geometry is the layer's: `Frame` in the superview's coordinates, `Bounds`
// in the view's own, `Center` the middle of the frame, `Transform` about
// the centre. When the bounds size changes the subviews are resized by
// their autoresizing masks (if AutoresizesSubviews) and the view is marked
// for layout.
//
// Ownership: a view owns its subviews (std::shared_ptr); Superview() is a
// plain back-pointer that the superview clears when it lets the view go.
// Views are made only by MakeView, which returns the shared pointer that owns
// the view from the start: every view constructor takes the ViewKey that only
// MakeView can give, so SharedView() is null only inside a constructor.
// Adding a view that has a superview moves it; adding one that is already a
// subview brings it to the front.
//
// Layout: SetNeedsLayout marks the view; the window lays out marked views
// (LayoutSubviews) before it is drawn and after the main queue's current
// work (a layout pass is queued when a view in a window is marked).
// LayoutIfNeeded does it now for this view's subtree.
//
// Drawing: the view's layer draws DrawRect's output once and keeps it until
// SetNeedsDisplay (or a size or scale change). A view that does not override
// DrawRect keeps no pixels.
//
// Animations: between BeginAnimations and CommitAnimations, or inside
// Animate's block, changes of frame, bounds, center, transform, alpha and
// background colour are animated. Model values change at once; in an
// interactive window (see SetAnimationsInterpolate) the drawing moves over
// the duration and the did-stop callback and completion run when it ends;
// headless (the default) the change is immediate and they run on the main
// queue's next turn. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGeometry.h"
#include "Platform/UIKit/UIResponder.h"

namespace UIKit {

class UIWindow;

enum UIViewAutoresizing : unsigned {
  UIViewAutoresizingNone = 0,
  UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
  UIViewAutoresizingFlexibleWidth = 1 << 1,
  UIViewAutoresizingFlexibleRightMargin = 1 << 2,
  UIViewAutoresizingFlexibleTopMargin = 1 << 3,
  UIViewAutoresizingFlexibleHeight = 1 << 4,
  UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class UIViewContentMode {
  ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Bottom = 6, Left = 7,
  Right = 8, TopLeft = 9, TopRight = 10, BottomLeft = 11, BottomRight = 12
};

enum class UIViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// Options of the block form of animations: the curve (as the platform
// encodes it, curve << 16) and whether to begin after a delay.
enum UIViewAnimationOptions : unsigned {
  UIViewAnimationOptionNone = 0,
  UIViewAnimationOptionCurveEaseInOut = 0 << 16,
  UIViewAnimationOptionCurveEaseIn = 1 << 16,
  UIViewAnimationOptionCurveEaseOut = 2 << 16,
  UIViewAnimationOptionCurveLinear = 3 << 16,
};

// The proof that a view is being made by MakeView. Each view constructor
// takes it first and hands it on to its base's constructor.
class ViewKey {
  ViewKey() = default;
  template <typename View, typename... Args>
  friend std::shared_ptr<View> MakeView(Args&&... args);
};

// Makes a view of type View from `args` (its constructor's parameters after
// the key). Main thread only, as views are.
template <typename View, typename... Args>
std::shared_ptr<View> MakeView(Args&&... args) {
  return std::make_shared<View>(ViewKey(), std::forward<Args>(args)...);
}

class UIView : public UIResponder, private QuartzCore::CALayerDelegate {
 public:
  UIView(ViewKey, const CGRect& frame = {});
  ~UIView() override;
  UIView(const UIView&) = delete;
  UIView& operator=(const UIView&) = delete;

  // The layer behind the view.
  QuartzCore::CALayer& Layer() const noexcept { return *layer_; }
  const std::shared_ptr<QuartzCore::CALayer>& LayerPtr() const noexcept { return layer_; }

  // Geometry.
  CGRect Frame() const noexcept { return layer_->Frame(); }
  virtual void SetFrame(const CGRect& frame);
  CGRect Bounds() const noexcept { return layer_->Bounds(); }
  virtual void SetBounds(const CGRect& bounds);
  CGPoint Center() const noexcept { return layer_->Position(); }
  void SetCenter(CGPoint center);
  CGAffineTransform Transform() const noexcept { return layer_->AffineTransform(); }
  void SetTransform(const CGAffineTransform& transform);

  // Hierarchy.
  UIView* Superview() const noexcept { return superview_; }
  const std::vector<std::shared_ptr<UIView>>& Subviews() const noexcept { return subviews_; }
  // The window this view is in, or nullptr.
  UIWindow* Window() const noexcept;
  void AddSubview(std::shared_ptr<UIView> view);
  void InsertSubview(std::shared_ptr<UIView> view, std::size_t index);
  void InsertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling);
  void InsertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling);
  void BringSubviewToFront(const UIView* view);
  void SendSubviewToBack(const UIView* view);
  void RemoveFromSuperview();
  bool IsDescendantOfView(const UIView* view) const noexcept;
  // This view or the first descendant (depth first, in subview order) with
  // the tag.
  std::shared_ptr<UIView> ViewWithTag(int tag);
  // This view as a shared pointer (null only while it is being constructed).
  std::shared_ptr<UIView> SharedView() { return std::static_pointer_cast<UIView>(weak_from_this().lock()); }

  // Hooks, called around tree changes.
  virtual void DidAddSubview(UIView* subview);
  virtual void WillRemoveSubview(UIView* subview);
  virtual void WillMoveToSuperview(UIView* newSuperview);
  virtual void DidMoveToSuperview();
  virtual void WillMoveToWindow(UIWindow* newWindow);
  virtual void DidMoveToWindow();

  int Tag() const noexcept { return tag_; }
  void SetTag(int tag) noexcept { tag_ = tag; }
  bool UserInteractionEnabled() const noexcept { return userInteractionEnabled_; }
  void SetUserInteractionEnabled(bool enabled) noexcept { userInteractionEnabled_ = enabled; }
  bool MultipleTouchEnabled() const noexcept { return multipleTouchEnabled_; }
  void SetMultipleTouchEnabled(bool enabled) noexcept { multipleTouchEnabled_ = enabled; }
  bool ExclusiveTouch() const noexcept { return exclusiveTouch_; }
  void SetExclusiveTouch(bool exclusive) noexcept { exclusiveTouch_ = exclusive; }

  // Appearance.
  bool Hidden() const noexcept { return layer_->Hidden(); }
  virtual void SetHidden(bool hidden);
  CGFloat Alpha() const noexcept { return layer_->Opacity(); }
  void SetAlpha(CGFloat alpha);
  const UIColorPtr& BackgroundColor() const noexcept { return backgroundColor_; }
  virtual void SetBackgroundColor(UIColorPtr color);
  bool Opaque() const noexcept { return opaque_; }
  void SetOpaque(bool opaque) noexcept { opaque_ = opaque; }
  bool ClipsToBounds() const noexcept { return layer_->MasksToBounds(); }
  void SetClipsToBounds(bool clips) { layer_->SetMasksToBounds(clips); }
  UIViewContentMode ContentMode() const noexcept { return contentMode_; }
  virtual void SetContentMode(UIViewContentMode mode);

  // Autoresizing and layout.
  unsigned AutoresizingMask() const noexcept { return autoresizingMask_; }
  void SetAutoresizingMask(unsigned mask) noexcept { autoresizingMask_ = mask; }
  bool AutoresizesSubviews() const noexcept { return autoresizesSubviews_; }
  void SetAutoresizesSubviews(bool resizes) noexcept { autoresizesSubviews_ = resizes; }
  virtual void LayoutSubviews();
  void SetNeedsLayout();
  bool NeedsLayout() const noexcept { return needsLayout_; }
  void LayoutIfNeeded();
  // The size that fits this view's content; the default keeps the current size.
  virtual CGSize SizeThatFits(CGSize size) const;
  void SizeToFit();

  // Drawing.
  virtual void DrawRect(const CGRect& rect);
  void SetNeedsDisplay();
  void SetNeedsDisplayInRect(const CGRect& rect);

  // Conversion (nullptr: the window's coordinates).
  CGPoint ConvertPointToView(CGPoint point, const UIView* view) const;
  CGPoint ConvertPointFromView(CGPoint point, const UIView* view) const;
  CGRect ConvertRectToView(const CGRect& rect, const UIView* view) const;
  CGRect ConvertRectFromView(const CGRect& rect, const UIView* view) const;

  // Hit testing: the deepest visible, interactive, not nearly transparent
  // view containing `point` (in this view's coordinates), front to back.
  virtual std::shared_ptr<UIView> HitTest(CGPoint point, const UIEvent* event);
  virtual bool PointInside(CGPoint point, const UIEvent* event) const;
  // A mouse wheel or a touchpad scrolled by `delta` points (positive: on
  // towards the content's right and bottom) with the pointer at `point`
  // (this view's coordinates). A view that scrolls that way moves and
  // returns true; false (the default) hands the scrolling to the superview
  // (UIWheelInput delivers it).
  virtual bool ScrollWheel(CGPoint point, CGPoint delta);

  // Responder chain: the controller that owns this view as its main view
  // (set by that controller), else the superview. An owner that is a
  // UIViewOwner hears when this view moves into or out of a window.
  UIResponder* NextResponder() const override;
  void SetViewControllerResponder(std::weak_ptr<UIResponder> controller) { controller_ = std::move(controller); }
  UIResponder* ViewControllerResponder() const { return controller_.lock().get(); }

  // Animations, the begin/commit form. Nested blocks keep their own settings.
  static void BeginAnimations(std::string animationId = {});
  static void CommitAnimations();
  static void SetAnimationDuration(double seconds);
  static void SetAnimationDelay(double seconds);
  static void SetAnimationCurve(UIViewAnimationCurve curve);
  // The did-stop callback of the current block: (animation id, finished).
  static void SetAnimationDidStop(std::function<void(const std::string&, bool)> callback);
  // The platform's delegate and did-stop selector: `method` runs on
  // `delegate` while it lives.
  template <typename Delegate>
  static void SetAnimationDelegate(const std::shared_ptr<Delegate>& delegate,
                                   void (Delegate::*method)(const std::string&, bool)) {
    std::weak_ptr<Delegate> weak = delegate;
    SetAnimationDidStop([weak, method](const std::string& id, bool finished) {
      if (auto target = weak.lock()) ((*target).*method)(id, finished);
    });
  }
  // The block form.
  static void Animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void Animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void SetAnimationsEnabled(bool enabled);
  static bool AreAnimationsEnabled();
  // Whether animations move over their duration (an interactive window) or
  // apply at once (headless, the default).
  static void SetAnimationsInterpolate(bool interpolate);
  static bool AnimationsInterpolate();

 protected:
  // For views backed by a layer of their own class (e.g. a gradient layer).
  UIView(ViewKey, const CGRect& frame, std::shared_ptr<QuartzCore::CALayer> layer);
  UIWindow* ResponderWindow() const override { return Window(); }
  // Called by SetBounds/SetFrame when the size changed.
  virtual void BoundsSizeChanged(CGSize oldSize);

 private:
  friend class UIWindow;

  void DrawLayerInContext(QuartzCore::CALayer& layer, CoreGraphics::CGContext& context) override;
  void Insert(std::shared_ptr<UIView> view, std::size_t index);
  void Detach(UIView* child);
  void ResizeSubviews(CGSize oldSize);
  void PropagateWindowChange(UIWindow* oldWindow, UIWindow* newWindow, bool before);
  void NotifyOwner();
  void SetGeometry(const CGRect& bounds, CGPoint center);

  std::shared_ptr<QuartzCore::CALayer> layer_;
  UIView* superview_ = nullptr;
  std::vector<std::shared_ptr<UIView>> subviews_;
  std::weak_ptr<UIResponder> controller_;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  bool opaque_ = true;
  bool needsLayout_ = true;
  bool autoresizesSubviews_ = true;
  unsigned autoresizingMask_ = UIViewAutoresizingNone;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  UIColorPtr backgroundColor_;
};

}  // namespace UIKit
