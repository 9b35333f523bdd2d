// The rotating dialog controller: which view shows after each orientation,
// what it agrees to turn to, views never set and the frame it gives.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/DialogRotatingViewController.h"
#include "tests/support/MainQueue.h"

namespace TableDialog {
namespace {

using UIKit::UIDevice;
using UIKit::UIDeviceOrientation;
using UIKit::UIInterfaceOrientation;
using UIKit::UIView;

// Counts each call of OnViewSet, so the tests can check that every load, appearance and turn puts
// a view in place once.
class ThreeViewController : public DialogRotatingViewController {
 public:
  int viewsSet = 0;

 protected:
  void OnViewSet() override { ++viewsSet; }
};

// A root that turns to every orientation and passes each turn on to the
// controller it hosts, so the hosted one sees upside down and portrait
// even after landscape.
class TurningHost : public UIKit::UIViewController {
 public:
  // Adopts the child in the constructor and releases it in the destructor, so the pairing lasts
  // exactly as long as the host.
  explicit TurningHost(std::shared_ptr<UIKit::UIViewController> child) : child_(std::move(child)) {
    Adopt(*child_);
  }
  ~TurningHost() override { Release(*child_); }
  void ViewDidLoad() override { View()->AddSubview(child_->View()); }
  bool ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }

 protected:
  // Reports the child as both visible and owned, which is how each turn accepted by the host
  // reaches the rotating controller.
  std::vector<std::shared_ptr<UIKit::UIViewController>> VisibleChildren() const override { return {child_}; }
  std::vector<std::shared_ptr<UIKit::UIViewController>> Children() const override { return {child_}; }

 private:
  std::shared_ptr<UIKit::UIViewController> child_;
};

class DialogRotatingViewControllerTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Drops the window first, then puts the shared device back to portrait and resets the shared
  // application, so the next test starts upright whatever this one turned to.
  ~DialogRotatingViewControllerTest() override {
    window.reset();
    UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
    UIKit::UIApplication::ResetShared();
  }
  void SetAllViews() {
    controller->SetPortraitView(portrait);
    controller->SetLandscapeLeftView(left);
    controller->SetLandscapeRightView(right);
  }
  // The view of the controller's view that is shown, or null.
  UIView* Shown() const {
    const auto& subviews = controller->View()->Subviews();
    // More than one subview would mean the view for an earlier orientation was never taken off.
    EXPECT_LE(subviews.size(), 1u);
    return subviews.empty() ? nullptr : subviews.front().get();
  }
  void ShowInWindow(const std::shared_ptr<UIKit::UIViewController>& root) {
    window->AddSubview(root->View());
    window->MakeKeyAndVisible();
  }

  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  std::shared_ptr<ThreeViewController> controller = std::make_shared<ThreeViewController>();
  std::shared_ptr<UIView> portrait = UIKit::MakeView<UIView>();
  std::shared_ptr<UIView> left = UIKit::MakeView<UIView>();
  std::shared_ptr<UIView> right = UIKit::MakeView<UIView>();
};

// With the frame at {0, 20, 320, 460}, the shown view must get that same origin of 20, not the
// bounds' origin of 0.
TEST_F(DialogRotatingViewControllerTest, LoadingAndAppearingShowTheOrientationsView) {
  SetAllViews();
  controller->View();
  EXPECT_EQ(Shown(), portrait.get());
  // Loading alone sets a view once; showing in the window sets it again, which makes the count 2.
  EXPECT_EQ(controller->viewsSet, 1);
  controller->View()->SetFrame({0, 20, 320, 460});
  ShowInWindow(controller);
  EXPECT_EQ(Shown(), portrait.get());
  EXPECT_EQ(portrait->Frame(), controller->View()->Frame()) << "the frame, not the bounds";
  EXPECT_EQ(controller->viewsSet, 2);
}

TEST_F(DialogRotatingViewControllerTest, SetViewOverEveryOrientation) {
  SetAllViews();
  auto host = std::make_shared<TurningHost>(controller);
  ShowInWindow(host);
  ASSERT_EQ(Shown(), portrait.get());
  const struct {
    UIDeviceOrientation device;
    UIInterfaceOrientation interface;
    UIView* shown;
    bool reframed;  // upside down leaves the shown view as it was
  } turns[] = {
      // The device turned left shows the interface's right side up.
      {UIDeviceOrientation::LandscapeLeft, UIInterfaceOrientation::LandscapeRight, right.get(), true},
      {UIDeviceOrientation::PortraitUpsideDown, UIInterfaceOrientation::PortraitUpsideDown, right.get(), false},
      {UIDeviceOrientation::LandscapeRight, UIInterfaceOrientation::LandscapeLeft, left.get(), true},
      {UIDeviceOrientation::Portrait, UIInterfaceOrientation::Portrait, portrait.get(), true},
  };
  // Starts from the count left by showing, since each turn below must add exactly one, even the
  // upside-down turn that keeps the right view.
  int viewsSet = controller->viewsSet;
  for (const auto& turn : turns) {
    SCOPED_TRACE(static_cast<int>(turn.device));
    UIDevice::CurrentDevice().SetOrientation(turn.device);
    ASSERT_EQ(controller->InterfaceOrientation(), turn.interface);
    EXPECT_EQ(Shown(), turn.shown);
    // After the upside-down turn the right view stays shown but is not resized to the controller's
    // view, so the comparison is expected to be false there.
    EXPECT_EQ(turn.shown->Frame() == controller->View()->Frame(), turn.reframed);
    EXPECT_EQ(controller->viewsSet, ++viewsSet) << "OnViewSet after every turn";
  }
}

TEST_F(DialogRotatingViewControllerTest, TurnsOnlyToLandscapeSoPortraitIsRefusedOnceTurned) {
  // Of the six raw values 0 to 5, only 3 and 4 are accepted.
  const bool expected[] = {false, false, false, true, true, false};
  for (int orientation = 0; orientation <= 5; ++orientation) {
    SCOPED_TRACE(orientation);
    EXPECT_EQ(controller->ShouldAutorotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(orientation)),
              expected[orientation]);
  }
  SetAllViews();
  ShowInWindow(controller);
  // Without a host that accepts every orientation, the controller itself refuses portrait once
  // landscape, so turning the device back leaves LandscapeRight and the right view in place.
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeLeft);
  ASSERT_EQ(Shown(), right.get());
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
  EXPECT_EQ(controller->InterfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(Shown(), right.get());
}

// Only the portrait view is set, so turning to landscape shows nothing, and portrait must be taken
// out of its superview rather than left behind.
TEST_F(DialogRotatingViewControllerTest, ViewsNeverSetAreSkipped) {
  controller->SetPortraitView(portrait);
  ShowInWindow(controller);
  ASSERT_EQ(Shown(), portrait.get());
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeLeft);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(portrait->Superview(), nullptr);
  // Removing the views and then asking to show null must leave the controller's view with no
  // subview.
  controller->RemoveViews();
  controller->ShowView(nullptr);
  EXPECT_EQ(Shown(), nullptr);
}

}  // namespace
}  // namespace TableDialog
