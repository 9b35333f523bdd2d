// The launcher driven as a person uses it: icons on pages, a touch that
// opens a view or a controller behind the HUD, the close button, badges.
// Animations move over their duration on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/NavLauncher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using namespace std::chrono_literals;
using UIKit::CGRect;

// Drives the launcher as a user would. IconImage and Icon make 57 x 57 icons whose factories the
// fixture counts in made_, and each returns a view, a controller or no target. Pages are tested
// alone for their icon grid, the launcher for its floor-based page index, and badges for their
// frame rules. The fixture puts the launcher at the root of a navigation controller in a window,
// with two pages and three icons on the first. It turns on animation interpolation, so zooms and
// HUD fades move only when Elapse advances the manual clock and settles the UI. The tests check
// that taps are ignored while a target is being made or a zoom is running. They also cover the
// view and controller opening paths, the close button, and a reference image with badges.
UIKit::UIImagePtr IconImage(double red) {
  UIKit::UIGraphicsBeginImageContext({57, 57});
  UIKit::UIGraphicsGetCurrentContext()->SetRGBFillColor(red, 0.5, 1 - red, 1);
  UIKit::UIGraphicsGetCurrentContext()->FillRect({0, 0, 57, 57});
  auto image = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return image;
}

std::shared_ptr<NavIcon> Icon(std::string title, NavIcon::Factory factory = {}) {
  auto icon = UIKit::MakeView<NavIcon>();
  icon->SetTitle(std::move(title));
  icon->SetImage(IconImage(0.2));
  icon->SetTargetFactory(std::move(factory));
  return icon;
}

TEST(NavPage, LaysIconsOutInRowsWithTheLastRowPastTheBottom) {
  const struct {
    int rows;
    double height;
    double lastY;
  } cases[] = {{3, 120, 255}, {5, 72, 313}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const auto pageOwner = UIKit::MakeView<NavPage>(3, c.rows);
    NavPage& page = *pageOwner;
    page.SetFrame({0, 0, 320, 370});
    for (int i = 0; i < 3 * c.rows; ++i) page.Icons().push_back(Icon("App"));
    page.LayoutIcons();
    const auto& icons = page.Icons();
    EXPECT_EQ(icons[0]->Frame(), CGRect(5, 5, 100, c.height));
    EXPECT_EQ(icons[1]->Frame(), CGRect(110, 5, 100, c.height));
    EXPECT_EQ(icons[3]->Frame(), CGRect(5, 10 + c.height, 100, c.height));
    EXPECT_EQ(icons.back()->Frame(), CGRect(215, c.lastY, 100, c.height));
    // Past the edge by the spacings between rows less one: with 3 rows, one.
    EXPECT_EQ(icons.back()->Frame().MaxY(), 370 + (c.rows - 2) * 5);
    EXPECT_EQ(icons.back()->Superview(), &page);
  }
}

TEST(NavLauncher, PageIndexUsesARealFloor) {
  const struct {
    double offset;
    int page;
  } cases[] = {{-320, -1}, {0, 0}, {159, 0}, {160, 1}, {320, 1}};
  // Traced as floor((offset + 160) / 320): -320 gives floor(-0.5) = -1, where truncation would
  // give 0; 159 gives 0 and 160 gives 1.
  for (const auto& c : cases) EXPECT_EQ(NavLauncher::PageForOffset(c.offset, 320), c.page) << c.offset;
}

TEST(NavIconBadge, HidesAtZeroAndGrowsWithItsText) {
  const auto badgeOwner = UIKit::MakeView<NavIconBadge>();
  NavIconBadge& badge = *badgeOwner;
  const double imageWidth = NavIconBadge::BadgeImage()->Size().Width;
  // Starts with zero size at x 100, so the widths below come from SetValue alone.
  badge.SetFrame({100, 0, 0, 0});
  badge.SetValue(0, true);
  EXPECT_EQ(badge.BackgroundImage(UIKit::UIControlStateNormal), nullptr);
  EXPECT_EQ(badge.Label()->Text(), "");
  badge.SetValue(7, true);  // one digit: the picture's full width
  EXPECT_NE(badge.BackgroundImage(UIKit::UIControlStateNormal), nullptr);
  EXPECT_EQ(badge.Label()->Text(), "7");
  // One digit gives exactly the badge picture's width and the badge height.
  EXPECT_EQ(badge.Frame(), CGRect(100, 0, imageWidth, NavIconBadge::BadgeHeight()));
  badge.SetValue(12345, true);  // keep-left keeps x
  EXPECT_EQ(badge.Frame().X(), 100);
  EXPECT_GT(badge.Frame().Width(), imageWidth);
  const double right = badge.Frame().MaxX();
  badge.SetValue(3, false);  // otherwise the right edge stays
  EXPECT_EQ(badge.Frame().MaxX(), right);
  // After shrinking back to one digit, the width is the picture's width again.
  EXPECT_EQ(badge.BadgeWidth(), imageWidth);
}

class NavLauncherTest : public MelodeckTest::MainQueueFixture {
 protected:
  NavLauncherTest() {
    // A static switch shared by all views; the destructor turns it off again, so tests without
    // this fixture see it off.
    UIKit::UIView::SetAnimationsInterpolate(true);
    auto page = UIKit::MakeView<NavPage>(3, 5);
    page->Icons() = {viewIcon_, controllerIcon_, emptyIcon_};
    launcher_->Pages().push_back(page);
    // An empty second page, so the paging view has two page widths of content.
    launcher_->Pages().push_back(UIKit::MakeView<NavPage>(3, 5));
    window_->AddSubview(navigation_->View());
    window_->MakeKeyAndVisible();
    // Settles the initial appearance, so the pages are already built when a test begins.
    ui_.Settle();
  }
  ~NavLauncherTest() override { UIKit::UIView::SetAnimationsInterpolate(false); }

  void TapIcon(const NavIcon& icon) { ui_.Tap(*icon.Subviews().front()); }  // its image
  // Taps the close button on the navigation bar.
  void TapClose() {
    auto close = ui_.Find<UIKit::UIBarButtonItemView>([](const UIKit::UIBarButtonItemView& v) {
      // The close button is the bordered bar item currently in a window.
      return v.Item()->Style() == UIKit::UIBarButtonItemStyle::Bordered && v.Window();
    });
    ASSERT_TRUE(close);
    ui_.Tap(*close);
  }
  void Elapse(std::chrono::milliseconds time) {
    clock_->Advance(time);
    // Settling after every advance runs whatever the new time has made due.
    ui_.Settle();
  }

  MelodeckTest::ScopedManualClock clock_;
  int made_ = 0;
  std::shared_ptr<UIKit::UIView> plainView_ = UIKit::MakeView<UIKit::UIView>();
  std::shared_ptr<UIKit::UIViewController> controller_ = std::make_shared<UIKit::UIViewController>();
  // Each factory counts its calls, so a tap that was ignored shows up as made_ not rising.
  std::shared_ptr<NavIcon> viewIcon_ = Icon("View", [this] {
    ++made_;
    return NavTarget(plainView_);
  });
  std::shared_ptr<NavIcon> controllerIcon_ = Icon("Controller", [this] {
    ++made_;
    return NavTarget(controller_);
  });
  std::shared_ptr<NavIcon> emptyIcon_ = Icon("Nothing", [this] {
    ++made_;
    return NavTarget();
  });
  std::shared_ptr<NavLauncher> launcher_ = std::make_shared<NavLauncher>();
  std::shared_ptr<UIKit::UINavigationController> navigation_ =
      std::make_shared<UIKit::UINavigationController>(launcher_);
  std::shared_ptr<UIKit::UIWindow> window_ = UIKit::MakeView<UIKit::UIWindow>();
  MelodeckTest::UIKitDriver ui_{window_.get()};
};

TEST_F(NavLauncherTest, PagesAreBuiltIntoThePagingViewAtAppearance) {
  const auto& paging = launcher_->PagingView();
  EXPECT_EQ(paging->ContentSize().Width, 2 * paging->Bounds().Width());
  EXPECT_EQ(launcher_->PageControl()->NumberOfPages(), 2);
  EXPECT_EQ(launcher_->Pages()[1]->Frame().X(), paging->Bounds().Width());
  // Three icons share the page width less 20.
  EXPECT_EQ(viewIcon_->Frame().Width(), (paging->Bounds().Width() - 20) / 3);
}

TEST_F(NavLauncherTest, ATouchWhileATargetIsMadeIsIgnored) {
  // Without the HUD nothing covers the icons while the factory waits.
  viewIcon_->SetShowHud(false);
  controllerIcon_->SetShowHud(false);
  UIKit::UIPointerInput pointer;
  // Both touches land before any settling, so the second arrives while the first target is still
  // being made.
  for (const auto* icon : {viewIcon_.get(), controllerIcon_.get()}) {
    const auto& image = *icon->Subviews().front();
    const UIKit::CGPoint at = image.ConvertPointToView({image.Bounds().MidX(), image.Bounds().MidY()}, nullptr);
    pointer.Down(*window_, at);
    pointer.Up(at);
  }
  EXPECT_TRUE(launcher_->MakingTarget());
  ui_.Settle();
  EXPECT_FALSE(launcher_->MakingTarget());
  // Only the first factory ran; the second touch made nothing.
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(plainView_->Superview(), launcher_->Container().get());
  // With SetShowHud(false), no HUD is created for the icon.
  EXPECT_EQ(viewIcon_->Hud(), nullptr);
}

TEST_F(NavLauncherTest, OpensAViewBehindTheHudAndClosesIt) {
  TapIcon(*viewIcon_);
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(plainView_->Superview(), launcher_->Container().get());
  // The view fills the container at once, with no zoom.
  EXPECT_EQ(plainView_->Frame(), launcher_->Container()->Frame());
  EXPECT_FALSE(launcher_->Opening());  // a view is usable at once
  Elapse(1s);
  EXPECT_TRUE(viewIcon_->Hud()->IsFinished());

  ASSERT_NE(launcher_->NavigationItem()->LeftBarButtonItem(), nullptr);
  // Closing removes the close button at once and starts the zoom-out.
  TapClose();
  EXPECT_TRUE(launcher_->Closing());
  EXPECT_EQ(launcher_->NavigationItem()->LeftBarButtonItem(), nullptr);
  TapIcon(*controllerIcon_);  // during the zoom-out: ignored
  Elapse(1s);
  EXPECT_EQ(made_, 1);
  EXPECT_FALSE(launcher_->Closing());
  EXPECT_EQ(plainView_->Superview(), nullptr);
}

TEST_F(NavLauncherTest, OpensAControllerAfterItsSnapshotZoomsIn) {
  TapIcon(*controllerIcon_);
  ui_.Settle();
  EXPECT_TRUE(launcher_->Opening());
  ASSERT_TRUE(launcher_->Snapshot());
  // The snapshot has the size of the launcher's whole view.
  EXPECT_EQ(launcher_->Snapshot()->Image()->Size(), launcher_->View()->Bounds().Size);
  TapIcon(*viewIcon_);  // during the zoom-in: ignored
  Elapse(1s);
  EXPECT_EQ(made_, 1);
  EXPECT_FALSE(launcher_->Opening());
  EXPECT_EQ(launcher_->Snapshot(), nullptr);
  // After the zoom-in, the controller is pushed and gets its own close button.
  EXPECT_EQ(navigation_->TopViewController(), controller_.get());
  EXPECT_NE(controller_->NavigationItem()->LeftBarButtonItem(), nullptr);

  TapClose();
  // The pop happens at once; the controller's view moves into the container for the zoom-out and
  // is removed when it ends.
  EXPECT_EQ(navigation_->TopViewController(), launcher_.get());
  EXPECT_EQ(controller_->View()->Superview(), launcher_->Container().get());
  Elapse(1s);
  EXPECT_FALSE(launcher_->Closing());
  EXPECT_EQ(controller_->View()->Superview(), nullptr);
}

TEST_F(NavLauncherTest, NoTargetHidesTheHudAndLeavesTheLauncherFree) {
  MelodeckTest::LogCapture log;
  TapIcon(*emptyIcon_);
  Elapse(1s);
  EXPECT_EQ(made_, 1);
  // A factory that returns no target is logged, its HUD finishes, and the launcher is not left
  // opening.
  EXPECT_TRUE(log.Contains("no target"));
  EXPECT_TRUE(emptyIcon_->Hud()->IsFinished());
  EXPECT_FALSE(launcher_->Opening());
  TapIcon(*viewIcon_);  // the next touch is taken
  ui_.Settle();
  // The second factory call proves the launcher takes touches again.
  EXPECT_EQ(made_, 2);
}

class NavLauncherScreenshotTest : public NavLauncherTest, public ::testing::WithParamInterface<int> {};

TEST_P(NavLauncherScreenshotTest, APageWithBadges) {
  const int scale = GetParam();
  UIKit::UIScreen::MainScreen().SetScale(scale);
  viewIcon_->SetBadgeValue(3);
  controllerIcon_->SetBadgeValue(128);
  // Called directly so the badges are laid out before the render.
  launcher_->ViewWillAppear(false);
  const auto actual = ui_.Render(scale);
  // The shared screen scale is put back to 1 right after the render.
  UIKit::UIScreen::MainScreen().SetScale(1);
  const auto reference = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference" /
                         ("launcher" + std::string(scale == 2 ? "@2x" : "") + ".png");
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(actual, reference));
}

INSTANTIATE_TEST_SUITE_P(Scales, NavLauncherScreenshotTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace QuorvelsLib
