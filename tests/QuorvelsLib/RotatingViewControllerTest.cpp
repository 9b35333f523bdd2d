/*
 * Drives a rotating view controller in a key window by setting the device orientation. The
 * controller shows nothing until it is on screen. After that it shows the one view set for each
 * allowed interface orientation, framed to the controller's own view, and tells the subclass
 * through OnViewSet each time it sets a view. An upside-down turn is refused and keeps the view
 * that is shown. An orientation with no view set shows nothing but still calls OnViewSet. The
 * fixture puts the device back to portrait and resets the shared application after each test.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/RotatingViewController.h"
#include "tests/support/MainQueue.h"

namespace QuorvelsLib {
namespace {

using UIKit::UIDevice;
using UIKit::UIDeviceOrientation;
using UIKit::UIInterfaceOrientation;
using UIKit::UIView;

// Counts OnViewSet calls, so tests can see each time the controller set a view.
class ThreeViewController : public RotatingViewController {
 public:
  int viewsSet = 0;

 protected:
  void OnViewSet() override { ++viewsSet; }
};

class RotatingViewControllerTest : public MelodeckTest::MainQueueFixture {
 protected:
  ~RotatingViewControllerTest() override {
    UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
    UIKit::UIApplication::ResetShared();
  }
  // The view of the controller's view that is shown, or null.
  UIView* Shown() const {
    // Fails the check if more than one view is shown at once.
    const auto& subviews = controller->View()->Subviews();
    EXPECT_LE(subviews.size(), 1u);
    return subviews.empty() ? nullptr : subviews.front().get();
  }

  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  std::shared_ptr<ThreeViewController> controller = std::make_shared<ThreeViewController>();
  std::shared_ptr<UIView> portrait = UIKit::MakeView<UIView>();
  std::shared_ptr<UIView> left = UIKit::MakeView<UIView>();
  std::shared_ptr<UIView> right = UIKit::MakeView<UIView>();
};

TEST_F(RotatingViewControllerTest, ShowsTheViewOfEachAllowedOrientation) {
  controller->SetPortraitView(portrait);
  controller->SetLandscapeLeftView(left);
  controller->SetLandscapeRightView(right);
  controller->View();  // loading shows nothing
  EXPECT_EQ(Shown(), nullptr);
  // Loading the view alone neither shows a view nor calls OnViewSet.
  EXPECT_EQ(controller->viewsSet, 0);

  window->AddSubview(controller->View());
  window->MakeKeyAndVisible();
  EXPECT_TRUE(controller->IsVisible());
  EXPECT_EQ(Shown(), portrait.get());
  EXPECT_EQ(portrait->Frame(), controller->View()->Frame());
  EXPECT_EQ(controller->viewsSet, 1);

  const struct {
    UIDeviceOrientation device;
    UIInterfaceOrientation interface;
    UIView* shown;
    int viewsSet;
  } turns[] = {
      // The device turned left shows the interface's right side up.
      {UIDeviceOrientation::LandscapeLeft, UIInterfaceOrientation::LandscapeRight, right.get(), 2},
      {UIDeviceOrientation::PortraitUpsideDown, UIInterfaceOrientation::LandscapeRight, right.get(), 2},  // refused
      {UIDeviceOrientation::LandscapeRight, UIInterfaceOrientation::LandscapeLeft, left.get(), 3},
      {UIDeviceOrientation::Portrait, UIInterfaceOrientation::Portrait, portrait.get(), 4},
  };
  // The turns are applied in sequence, so each row's expected count continues from the last; the
  // refused upside-down turn leaves both the shown view and the count as they were.
  for (const auto& turn : turns) {
    SCOPED_TRACE(static_cast<int>(turn.device));
    UIDevice::CurrentDevice().SetOrientation(turn.device);
    EXPECT_EQ(controller->InterfaceOrientation(), turn.interface);
    EXPECT_EQ(Shown(), turn.shown);
    EXPECT_EQ(turn.shown->Frame(), controller->View()->Frame());
    EXPECT_EQ(controller->viewsSet, turn.viewsSet);
  }

  controller->View()->RemoveFromSuperview();
  EXPECT_FALSE(controller->IsVisible());
}

TEST_F(RotatingViewControllerTest, AnswersOnlyPortraitAndLandscape) {
  const bool expected[] = {false, true, false, true, true, false};
  // Each integer from 0 to 5 is cast to the enum, so the expected array must follow the enum's
  // order.
  for (int orientation = 0; orientation <= 5; ++orientation) {
    SCOPED_TRACE(orientation);
    EXPECT_EQ(controller->ShouldAutorotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(orientation)),
              expected[orientation]);
  }
}

TEST_F(RotatingViewControllerTest, AViewNeverSetIsSkippedAndShowingAgainReframes) {
  controller->SetPortraitView(portrait);
  window->AddSubview(controller->View());
  window->MakeKeyAndVisible();
  ASSERT_EQ(Shown(), portrait.get());
  // No landscape views: turning shows nothing and still tells the subclass.
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeLeft);
  EXPECT_EQ(Shown(), nullptr);
  // The subclass is told even though no view is shown.
  EXPECT_EQ(controller->viewsSet, 2);
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
  portrait->SetFrame({1, 2, 3, 4});
  // ShowView puts the view back to the controller's view frame, undoing the frame set just before.
  controller->ShowView(portrait);
  EXPECT_EQ(Shown(), portrait.get());
  EXPECT_EQ(portrait->Frame(), controller->View()->Frame());
}

}  // namespace
}  // namespace QuorvelsLib
