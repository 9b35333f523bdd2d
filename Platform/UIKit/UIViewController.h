#pragma once
// Stands in for the platform's view controller: the owner of one view
// (loaded on first use), its title and bar items, its place among other
// controllers (inside a navigation or tab bar controller, or presented
// modally over another) and the callbacks that tell it when its view comes
// on screen, leaves it, or turns with the device.
//
// View: View() loads the view on first use: LoadView (the default makes a
// plain view over the main screen's application frame, resizing with its
// superview), then ViewDidLoad, once.
//
// Appearance: a controller is on screen while its view is. The four
// callbacks come in one order for every change of what is on screen: the
// outgoing controller's ViewWillDisappear, the incoming one's
// ViewWillAppear, the views are swapped, the outgoing one's
// ViewDidDisappear, the incoming one's ViewDidAppear. A container's
// callback comes before those of the children it shows (a navigation
// controller's top controller, a tab bar controller's selected one), and
// an incoming controller's view is loaded before the first callback.
// Transitions are immediate: the animated flag is passed on to the
// callbacks, and every callback has run when the call that caused it
// returns.
// - First appearance: a controller that is in no container and presents
//   nothing (a window's root controller) appears when its view is a direct
//   subview of a visible window, i.e. when the window is made key and
//   visible (after it is key) or when the view is added to a window that
//   is already visible; it disappears when the view leaves or the window is
//   hidden.
// - Push, pop, tab switch: see UINavigationController, UITabBarController.
// - Present: the presenter's top-level controller (the one in no container;
//   with all the controllers it shows) disappears and the presented one
//   appears; the presented view takes the covered view's place in the
//   window, with its geometry.
// - Dismiss: the reverse. While the presenter's ViewWillAppear runs on
//   dismissal, ModalViewController() still returns the controller being
//   dismissed and a new presentation from there is refused (with a log
//   line), so a screen that presents from ViewWillAppear does not present
//   again while its last presentation goes away. From the presenter's
//   ViewDidAppear on, ModalViewController() is null.
// A presentation is refused (logged) when this controller already presents
// one, is dismissing one, or its view is not in a window.
//
// Rotation: when the device turns (UIDevice orientation) or a window
// changes between portrait and landscape shape, the window's root
// controller is asked through ShouldAutorotateToInterfaceOrientation (the
// one presented topmost over it answers; a navigation controller asks its
// top controller, a tab bar controller its selected one). When it agrees,
// every controller of the root's hierarchy takes the new
// InterfaceOrientation, the root's view (and any presented view) turns or
// takes the window's new size, and DidRotateFromInterfaceOrientation runs
// for the controllers on screen, containers first.
//
// Responders: a controller is a responder whose window is its view's; it
// may become first responder (CanBecomeFirstResponder) and so receive the
// remote-control events the application routes there. Its next responder
// is its view's superview. A first-responder controller whose view leaves
// the window stops being first responder.
//
// Ownership: controllers live in std::shared_ptr; a container owns its
// children and a presenter the controller it presents, and each child keeps
// a plain back-pointer, cleared when it is let go. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIInterfaceOrientation.h"
#include "Platform/UIKit/UIResponder.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewOwner.h"

namespace UIKit {

class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;

class UIViewController : public UIResponder, public UIViewOwner {
 public:
  UIViewController();
  ~UIViewController() override;
  UIViewController(const UIViewController&) = delete;
  UIViewController& operator=(const UIViewController&) = delete;

  // The view, loaded on first use.
  const std::shared_ptr<UIView>& View();
  bool IsViewLoaded() const noexcept { return view_ != nullptr; }
  // Replaces the view (LoadView overrides call this).
  void SetView(std::shared_ptr<UIView> view);
  virtual void LoadView();
  virtual void ViewDidLoad() {}

  const std::string& Title() const noexcept { return title_; }
  // Also the navigation item's title and the tab bar item's.
  virtual void SetTitle(std::string title);
  // Made on first use.
  const std::shared_ptr<UINavigationItem>& NavigationItem();
  // Made on first use from the title; SetTabBarItem replaces it.
  const std::shared_ptr<UITabBarItem>& TabBarItem();
  void SetTabBarItem(std::shared_ptr<UITabBarItem> item);

  // The container this controller is in, else the controller presenting it,
  // else null.
  UIViewController* ParentViewController() const noexcept { return container_ ? container_ : presenter_; }
  // The nearest navigation or tab bar controller among the containers this
  // one is in (presenters do not count).
  UINavigationController* NavigationController() const noexcept;
  UITabBarController* TabBarController() const noexcept;
  // The controller this one presents, or null.
  UIViewController* ModalViewController() const noexcept { return modal_.get(); }

  void PresentModalViewController(std::shared_ptr<UIViewController> controller, bool animated);
  // Dismisses the controller this one presents (and any presented over
  // it); on the presented controller itself, asks its presenter.
  void DismissModalViewControllerAnimated(bool animated);

  virtual void ViewWillAppear(bool animated);
  virtual void ViewDidAppear(bool animated);
  virtual void ViewWillDisappear(bool animated);
  virtual void ViewDidDisappear(bool animated);
  // Whether the view is on screen or coming on screen.
  bool IsAppearingOrVisible() const noexcept;

  // Default: portrait only.
  virtual bool ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation);
  virtual void DidRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation);
  UIInterfaceOrientation InterfaceOrientation() const noexcept { return orientation_; }

  // The view's superview.
  UIResponder* NextResponder() const override;

 protected:
  UIWindow* ResponderWindow() const override;

  // For containers. A container owns its children (by shared_ptr) and calls
  // Adopt when it takes one and Release when it lets one go.
  void Adopt(UIViewController& child);
  void Release(UIViewController& child);
  // The children whose views the container shows while it is on screen.
  virtual std::vector<std::shared_ptr<UIViewController>> VisibleChildren() const { return {}; }
  // Every child, shown or not.
  virtual std::vector<std::shared_ptr<UIViewController>> Children() const { return {}; }
  // The appearance callbacks for a change of what is on screen; see the
  // order above. Each runs this controller's callback when its state
  // changes, then its visible children's.
  void BeginAppearanceTransition(bool appearing, bool animated);
  void EndAppearanceTransition();
  // Shows `incoming`'s view in `host` (over `frame`, below `below`,
  // resizing with the host) in place of `leaving`'s, with the appearance
  // callbacks when this container is on screen. Either may be null.
  void TransitionChildren(const std::shared_ptr<UIViewController>& leaving,
                          const std::shared_ptr<UIViewController>& incoming, UIView& host, const CGRect& frame,
                          const UIView* below, bool animated);

 private:
  friend class UIInterfaceRotation;
  enum class Appearance { Disappeared, Appearing, Visible, Disappearing };

  void LinkView();
  // UIViewOwner.
  void OwnedViewPlacementChanged() override;
  void OwnedViewWindowResized() override;
  const UIView* OwnedView() const noexcept override { return view_.get(); }

  // The controller in no container above this one (itself when in none).
  UIViewController* TopLevel() noexcept;
  bool IsTopLevelOnScreen() const;
  // The controller presented by this one or by any in its hierarchy.
  std::shared_ptr<UIViewController> PresentedInHierarchy() const;
  void SetOrientationInHierarchy(UIInterfaceOrientation orientation);
  void NotifyRotation(UIInterfaceOrientation fromOrientation);

  std::shared_ptr<UIView> view_;
  bool viewLinked_ = false;
  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::shared_ptr<UITabBarItem> tabBarItem_;
  UIViewController* container_ = nullptr;
  UIViewController* presenter_ = nullptr;
  std::shared_ptr<UIViewController> modal_;
  bool dismissing_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;
  UIInterfaceOrientation orientation_ = UIInterfaceOrientation::Portrait;
};

}  // namespace UIKit
