/*
 * Tests the navigation controller, its bar and bar items, the toolbar and the tab bar controller
 * inside a real window. Each test builds titled controllers, adds the container's view to the
 * fixture window, makes the window key, and then drives the interface through UIKitDriver taps and
 * Settle calls or through direct calls. The tests check frames, titles, parent links and delegate
 * events. The window is 320 by 460: the content frames under a 44-point bar or a 49-point tab bar
 * are measured against that height. The shared application is reset after each test.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIToolbar.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Platform/UIKit/RecordingController.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// The member order matters: `window` is declared before `ui`, so it is already constructed when
// `ui` takes its pointer.
class NavigationAndTabsTest : public MelodeckTest::MainQueueFixture {
 protected:
  ~NavigationAndTabsTest() override { UIApplication::ResetShared(); }

  std::shared_ptr<UIViewController> Titled(const std::string& title) {
    auto controller = std::make_shared<UIViewController>();
    controller->SetTitle(title);
    return controller;
  }

  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  MelodeckTest::UIKitDriver ui{window.get()};
};

TEST_F(NavigationAndTabsTest, BarShowsTheTopItemAndTheBackButtonToTheOneBelow) {
  auto artists = Titled("Artists");
  auto albums = Titled("Albums");
  auto nav = std::make_shared<UINavigationController>(artists);
  window->AddSubview(nav->View());
  window->MakeKeyAndVisible();
  const UINavigationBar& bar = *nav->NavigationBar();
  EXPECT_EQ(bar.TitleLabel()->Text(), "Artists");
  EXPECT_EQ(bar.BackButton(), nullptr);
  // Below the 44-point bar, the content gets the rest of the 460-point window: 460 − 44 = 416.
  EXPECT_EQ(artists->View()->Frame(), CGRect(0, 44, 320, 416));

  nav->PushViewController(albums, true);
  // The push is animated, so the bar is checked only after Settle.
  ui.Settle();
  EXPECT_EQ(albums->NavigationController(), nav.get());
  EXPECT_EQ(albums->ParentViewController(), nav.get());
  EXPECT_EQ(bar.TitleLabel()->Text(), "Albums");
  ASSERT_NE(bar.BackButton(), nullptr);
  EXPECT_EQ(bar.BackButton()->Title(), "Artists");
  EXPECT_LT(bar.BackButton()->Frame().MaxX(), bar.TitleLabel()->Frame().X());
  // The title stays centred in the 320-point bar: 320 / 2 = 160.
  EXPECT_NEAR(bar.TitleLabel()->Frame().MidX(), 160, 1);

  // The back item's title (as the player screen sets it) and its back bar
  // item retitle the button; hiding or a left item removes it.
  bar.BackItem()->SetTitle("Back");
  // BackItem is the artists controller's navigation item, the one below the top, so its title is
  // what the back button shows.
  EXPECT_EQ(bar.BackButton()->Title(), "Back");
  artists->NavigationItem()->SetBackBarButtonItem(
      std::make_shared<UIBarButtonItem>("List", UIBarButtonItemStyle::Bordered));
  // A back bar button item on the item below takes precedence over that item's title.
  EXPECT_EQ(bar.BackButton()->Title(), "List");
  albums->NavigationItem()->SetHidesBackButton(true);
  EXPECT_EQ(bar.BackButton(), nullptr);
  albums->NavigationItem()->SetHidesBackButton(false);
  int rightTaps = 0;
  albums->NavigationItem()->SetRightBarButtonItem(std::make_shared<UIBarButtonItem>(
      "Now Playing", UIBarButtonItemStyle::Bordered, [&](UIBarButtonItem&) { ++rightTaps; }));
  auto titleView = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 40));
  albums->NavigationItem()->SetTitleView(titleView);
  ui.Settle();
  EXPECT_EQ(titleView->Superview(), &bar);
  // A title view replaces the title label and is added to the bar as a subview.
  EXPECT_EQ(bar.TitleLabel(), nullptr);
  ASSERT_NE(bar.RightItemView(), nullptr);
  // The right item ends 5 points in from the bar's right edge: 320 − 5 = 315.
  EXPECT_NEAR(bar.RightItemView()->Frame().MaxX(), 315, 1);
  ui.Tap(*bar.RightItemView());
  EXPECT_EQ(rightTaps, 1);

  // A tap on the back button pops.
  ui.Tap(*bar.BackButton());
  EXPECT_EQ(nav->TopViewController(), artists.get());
  EXPECT_EQ(albums->ParentViewController(), nullptr);
  // The bar's items follow the stack, so one item remains after the pop.
  EXPECT_EQ(bar.Items().size(), 1u);

  nav->SetNavigationBarHidden(true);
  // With the bar hidden, the content takes the whole 460-point window.
  EXPECT_EQ(artists->View()->Frame(), CGRect(0, 0, 320, 460));
  nav->SetNavigationBarHidden(false);
  EXPECT_EQ(artists->View()->Frame(), CGRect(0, 44, 320, 416));
}

TEST_F(NavigationAndTabsTest, BarItemsShowTheirItemsChangesAsTheyHappen) {
  // As the sign-in screen does: its right item's tap turns both items off
  // until the attempt ends, and the bar must show them off at once.
  auto screen = Titled("Sign in");
  const auto cancel = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::Cancel);
  const auto send = std::make_shared<UIBarButtonItem>("Go", UIBarButtonItemStyle::Done);
  int sends = 0;
  // The handler disables both items, including itself.
  send->SetHandler([&](UIBarButtonItem&) {
    ++sends;
    cancel->SetEnabled(false);
    send->SetEnabled(false);
  });
  screen->NavigationItem()->SetLeftBarButtonItem(cancel);
  screen->NavigationItem()->SetRightBarButtonItem(send);
  // The screen's own toolbar shows the same items.
  auto toolbar = UIKit::MakeView<UIToolbar>(CGRect(0, 0, 320, 44));
  toolbar->SetItems({cancel, send});
  screen->View()->AddSubview(toolbar);
  auto nav = std::make_shared<UINavigationController>(screen);
  window->AddSubview(nav->View());
  window->MakeKeyAndVisible();
  ui.Settle();
  const UINavigationBar& bar = *nav->NavigationBar();
  const auto enabled = [](const std::shared_ptr<UIView>& view) {
    // A reference dynamic_cast, so a view that is not a UIControl throws std::bad_cast instead of
    // yielding null.
    return dynamic_cast<const UIControl&>(*view).Enabled();
  };
  ASSERT_NE(bar.RightItemView(), nullptr);
  ui.Tap(*bar.RightItemView());
  EXPECT_EQ(sends, 1);
  // No Settle is called here: the bar and the toolbar must show the disabled state immediately
  // after the tap.
  EXPECT_FALSE(enabled(bar.LeftItemView()));
  EXPECT_FALSE(enabled(bar.RightItemView()));
  EXPECT_FALSE(enabled(toolbar->ViewForItem(*cancel)));
  EXPECT_FALSE(enabled(toolbar->ViewForItem(*send)));
  ui.Tap(*bar.RightItemView());
  // The disabled item ignores the second tap, so the count stays at 1.
  EXPECT_EQ(sends, 1);

  cancel->SetEnabled(true);
  send->SetEnabled(true);
  EXPECT_TRUE(enabled(bar.LeftItemView()));
  EXPECT_TRUE(enabled(bar.RightItemView()));
  EXPECT_TRUE(enabled(toolbar->ViewForItem(*send)));
  // A longer title gets the room it needs.
  const CGFloat narrow = bar.RightItemView()->Frame().Width();
  send->SetTitle("Sign in now");
  ui.Settle();
  EXPECT_GT(bar.RightItemView()->Frame().Width(), narrow);
  // The wider button stays right-aligned at 315.
  EXPECT_NEAR(bar.RightItemView()->Frame().MaxX(), 315, 1);
}

TEST_F(NavigationAndTabsTest, StackRejectsWhatThePlatformWouldAndPopsInOrder) {
  auto root = Titled("root");
  auto nav = std::make_shared<UINavigationController>(root);
  // Each of these is rejected: a controller that is already in the stack, null, a navigation
  // controller, and a controller owned by another stack.
  EXPECT_THROW(nav->PushViewController(root, false), std::invalid_argument);
  EXPECT_THROW(nav->PushViewController(nullptr, false), std::invalid_argument);
  EXPECT_THROW(nav->PushViewController(std::make_shared<UINavigationController>(), false), std::invalid_argument);
  auto elsewhere = Titled("elsewhere");
  auto otherNav = std::make_shared<UINavigationController>(elsewhere);
  EXPECT_THROW(nav->PushViewController(elsewhere, false), std::invalid_argument);
  // The root cannot be popped; popping it returns null.
  EXPECT_EQ(nav->PopViewControllerAnimated(false), nullptr);

  auto b = Titled("b"), c = Titled("c"), d = Titled("d");
  nav->PushViewController(b, false);
  nav->PushViewController(c, false);
  nav->PushViewController(d, false);
  EXPECT_THROW(nav->PushViewController(c, false), std::invalid_argument);
  // The popped controllers come back in stack order, bottom first.
  EXPECT_EQ(nav->PopToViewController(*b, false), (std::vector<std::shared_ptr<UIViewController>>{c, d}));
  // d has already been popped, so it is no longer in the stack and cannot be a pop target.
  EXPECT_THROW(nav->PopToViewController(*d, false), std::invalid_argument);
  nav->PushViewController(c, false);  // popped controllers may come back
  EXPECT_EQ(nav->PopToRootViewControllerAnimated(false), (std::vector<std::shared_ptr<UIViewController>>{b, c}));
  EXPECT_EQ(nav->ViewControllers(), (std::vector<std::shared_ptr<UIViewController>>{root}));
  // The bar's items follow the stack back down to the root alone.
  EXPECT_EQ(nav->NavigationBar()->Items().size(), 1u);

  // A view loaded after the pushes shows the top controller.
  nav->PushViewController(d, false);
  // Pushing does not load the pushed controller's view; loading the navigation controller's view
  // loads only the top controller's view.
  EXPECT_FALSE(d->IsViewLoaded());
  nav->View();
  EXPECT_EQ(d->View()->Superview(), nav->View().get());
  EXPECT_FALSE(root->IsViewLoaded());
}

// Records each "should" and "did" callback, and refuses to select the controller titled "locked".
class TabDelegate : public UITabBarControllerDelegate {
 public:
  bool ShouldSelectViewController(UITabBarController&, UIViewController& controller) override {
    events.push_back("should " + controller.Title());
    return controller.Title() != "locked";
  }
  void DidSelectViewController(UITabBarController&, UIViewController& controller) override {
    events.push_back("did " + controller.Title());
  }
  std::vector<std::string> events;
};

TEST_F(NavigationAndTabsTest, TabTapsGoThroughTheDelegateAndSelectionInCodeIsSilent) {
  auto songsRoot = Titled("Songs list");
  auto songs = std::make_shared<UINavigationController>(songsRoot);
  songs->SetTitle("Songs");
  auto artists = Titled("Artists");
  auto locked = Titled("locked");
  auto tabs = std::make_shared<UITabBarController>();
  EXPECT_EQ(tabs->SelectedIndex(), UITabBarController::kNoSelection);
  tabs->SetViewControllers({artists, songs, locked});
  auto delegate = std::make_shared<TabDelegate>();
  tabs->SetDelegate(delegate);
  window->AddSubview(tabs->View());
  window->MakeKeyAndVisible();
  EXPECT_EQ(tabs->SelectedIndex(), 0);
  // The 49-point tab bar sits at the bottom of the window, 411 + 49 = 460, and the selected
  // content fills the 411 points above it.
  EXPECT_EQ(tabs->TabBar()->Frame(), CGRect(0, 411, 320, 49));
  EXPECT_EQ(artists->View()->Frame(), CGRect(0, 0, 320, 411));
  // The tab item's title comes from the navigation controller's own title, not from its root
  // controller's title.
  EXPECT_EQ(tabs->TabBar()->Items().at(1)->Title(), "Songs");
  EXPECT_EQ(songsRoot->TabBarController(), tabs.get());

  // Converts the slot's centre to window coordinates (the null target view) and taps at that
  // point.
  const auto tapTab = [&](std::size_t index) {
    const CGRect slot = tabs->TabBar()->SlotRect(index);
    ui.TapAt(tabs->TabBar()->ConvertPointToView({slot.MidX(), slot.MidY()}, nullptr));
  };
  tapTab(1);
  EXPECT_EQ(tabs->SelectedViewController(), songs.get());
  EXPECT_EQ(tabs->TabBar()->SelectedItem(), songs->TabBarItem());
  tapTab(2);
  EXPECT_EQ(tabs->SelectedIndex(), 1);
  // The delegate refuses the tap on "locked", so no "did" entry is recorded and the selection
  // stays at 1.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"should Songs", "did Songs", "should locked"}));

  // Tapping the selected navigation tab again pops it to its root.
  songs->PushViewController(Titled("Album"), false);
  tapTab(1);
  // Tapping the tab that is already selected pops its navigation stack back to the root.
  EXPECT_EQ(songs->TopViewController(), songsRoot.get());

  delegate->events.clear();
  tabs->SetSelectedIndex(2);
  tabs->SetSelectedViewController(*artists);
  tabs->SetSelectedIndex(7);
  // Index 7 is out of range and is ignored, leaving the selection that SetSelectedViewController
  // made.
  EXPECT_EQ(tabs->SelectedIndex(), 0);
  // Selection made in code never consults the delegate.
  EXPECT_TRUE(delegate->events.empty());

  // New controllers keep a valid selection, else fall back to the first.
  tabs->SetSelectedIndex(2);
  tabs->SetViewControllers({artists, songs});
  // Index 2 no longer exists among the new controllers, so the selection falls back to 0.
  EXPECT_EQ(tabs->SelectedIndex(), 0);
  EXPECT_EQ(locked->ParentViewController(), nullptr);
  EXPECT_EQ(locked->View()->Superview(), nullptr);
  EXPECT_FALSE(locked->IsAppearingOrVisible());
  // The same controller cannot appear twice.
  EXPECT_THROW(tabs->SetViewControllers({artists, artists}), std::invalid_argument);
}

}  // namespace
}  // namespace UIKit
