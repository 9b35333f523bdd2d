/*
 * Tests the view-controller layer. It checks that appearance callbacks fire in a fixed order for
 * first display, navigation push and pop, a tab switch, and modal presentation and dismissal. It
 * also checks that a controller's view loads once on first use, that a presenter stays busy until
 * a dismissal completes, that a controller holding first-responder status receives remote-control
 * events, and that device or window rotation is offered to the shown controller and spread to its
 * children. Each test builds scenes in a window and compares the event log that the recording
 * controllers write against an expected list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Platform/UIKit/RecordingController.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

class ViewControllerTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Puts the device back in portrait and resets the shared application, so orientation and
  // remote-control state set by one test does not carry into the next.
  ~ViewControllerTest() override {
    UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
    UIApplication::ResetShared();
  }

  // Shared window for the single-scene tests; the table-driven test gives each case its own window
  // and log instead.
  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  EventLog log;
};

// A window showing a navigation controller "nav" with "A" at its root.
struct NavigationScene {
  // Builds and shows the scene, then clears the log, so a case's expected list starts at its own
  // action and omits the loads and first appearance.
  NavigationScene(UIWindow& window, EventLog& log)
      : a(std::make_shared<RecordingController>("A", log)),
        nav(std::make_shared<Recording<UINavigationController>>("nav", log, a)) {
    window.AddSubview(nav->View());
    window.MakeKeyAndVisible();
    log.clear();
  }
  std::shared_ptr<RecordingController> a;
  std::shared_ptr<Recording<UINavigationController>> nav;
};

// All wills come before all dids, and a container is called before its child; for a swap, the
// outgoing controller's call precedes the incoming one's at each step.
TEST_F(ViewControllerTest, AppearanceCallbacksComeInOneOrderForEveryTransition) {
  struct Case {
    const char* name;
    std::function<void(UIWindow&, EventLog&)> act;
    EventLog expected;
  };
  // Each case's actions run on a window and log of its own, so no controller from an earlier case
  // can add events to a later case's log.
  const Case cases[] = {
      {"first appearance",
       [](UIWindow& window, EventLog& log) {
         auto a = std::make_shared<RecordingController>("A", log);
         auto nav = std::make_shared<Recording<UINavigationController>>("nav", log, a);
         window.AddSubview(nav->View());
         // The loads are logged before this marker, so they come from asking for nav's view, not
         // from showing the window; every event after it comes from visibility changes.
         log.push_back("-- shown");
         window.MakeKeyAndVisible();
         // Hiding the visible window produces the disappear half of the list, in the same
         // container-before-child order.
         window.SetHidden(true);
       },
       {"A load", "nav load", "-- shown", "nav will-appear", "A will-appear", "nav did-appear", "A did-appear",
        "nav will-disappear", "A will-disappear", "nav did-disappear", "A did-disappear"}},
      {"push",
       [](UIWindow& window, EventLog& log) {
         NavigationScene scene(window, log);
         // The log is compared as soon as act returns, with no queue pumped, so even this animated
         // push must have delivered its did-appear by then.
         scene.nav->PushViewController(std::make_shared<RecordingController>("B", log), true);
       },
       {"B load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}},
      {"pop",
       [](UIWindow& window, EventLog& log) {
         NavigationScene scene(window, log);
         // Pushes without animation as setup; the following clear leaves only the pop's events in
         // the log.
         scene.nav->PushViewController(std::make_shared<RecordingController>("B", log), false);
         log.clear();
         scene.nav->PopViewControllerAnimated(true);
       },
       {"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}},
      {"tab switch",
       [](UIWindow& window, EventLog& log) {
         auto tabs = std::make_shared<Recording<UITabBarController>>("tabs", log);
         tabs->SetViewControllers(
             {std::make_shared<RecordingController>("A", log), std::make_shared<RecordingController>("B", log)});
         window.AddSubview(tabs->View());
         window.MakeKeyAndVisible();
         log.clear();
         MelodeckTest::UIKitDriver ui(&window);
         const CGRect slot = tabs->TabBar()->SlotRect(1);
         // Taps the centre of the second tab slot, converted from tab-bar coordinates to window
         // coordinates by passing nullptr as the target view.
         ui.TapAt(tabs->TabBar()->ConvertPointToView({slot.MidX(), slot.MidY()}, nullptr));
       },
       {"B load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}},
      {"present",
       [](UIWindow& window, EventLog& log) {
         NavigationScene scene(window, log);
         auto modal = std::make_shared<RecordingController>("M", log);
         scene.a->PresentModalViewController(modal, true);
         // Presenting swaps views in the window: the modal's view becomes a direct subview and the
         // navigation view leaves, so nav and A hear disappear.
         EXPECT_EQ(modal->View()->Superview(), &window);
         EXPECT_EQ(scene.nav->View()->Superview(), nullptr);
       },
       {"M load", "nav will-disappear", "A will-disappear", "M will-appear", "nav did-disappear", "A did-disappear",
        "M did-appear"}},
      {"dismiss",
       [](UIWindow& window, EventLog& log) {
         NavigationScene scene(window, log);
         auto modal = std::make_shared<RecordingController>("M", log);
         scene.a->PresentModalViewController(modal, false);
         log.clear();
         modal->DismissModalViewControllerAnimated(true);
         // Dismissal reverses the swap: the navigation view returns to the window and the modal's
         // view is removed.
         EXPECT_EQ(scene.nav->View()->Superview(), &window);
         EXPECT_EQ(modal->View()->Superview(), nullptr);
       },
       {"M will-disappear", "nav will-appear", "A will-appear", "M did-disappear", "nav did-appear",
        "A did-appear"}},
  };
  for (const Case& c : cases) {
    auto caseWindow = UIKit::MakeView<UIWindow>();
    EventLog caseLog;
    c.act(*caseWindow, caseLog);
    EXPECT_EQ(caseLog, c.expected) << c.name;
  }
}

TEST_F(ViewControllerTest, FirstAppearanceFindsTheWindowKeyAndVisible) {
  auto a = std::make_shared<RecordingController>("A", log);
  bool keyAndVisible = false;
  a->onWillAppear = [&] { keyAndVisible = window->IsKeyWindow() && !window->Hidden(); };
  window->AddSubview(a->View());
  // No appearance callback may fire while the window is still hidden; whether the load has been
  // logged by this point is left open.
  EXPECT_TRUE(log.empty() || log == EventLog{"A load"});
  window->MakeKeyAndVisible();
  EXPECT_TRUE(keyAndVisible);
  // Added to a window that is already visible: appears at once.
  auto b = std::make_shared<RecordingController>("B", log);
  log.clear();
  // Adding to a window that is already visible runs load, will-appear and did-appear within
  // AddSubview itself.
  window->AddSubview(b->View());
  EXPECT_EQ(log, (EventLog{"B load", "B will-appear", "B did-appear"}));
  log.clear();
  b->View()->RemoveFromSuperview();
  EXPECT_EQ(log, (EventLog{"B will-disappear", "B did-disappear"}));
}

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUseOverTheApplicationFrame) {
  auto a = std::make_shared<RecordingController>("A", log);
  EXPECT_FALSE(a->IsViewLoaded());
  // The second View() call must return the same view, and the log must hold a single load, which
  // together show the view loads once.
  const auto& view = a->View();
  EXPECT_EQ(a->View(), view);
  EXPECT_EQ(log, EventLog{"A load"});
  EXPECT_EQ(view->Frame(), UIScreen::MainScreen().ApplicationFrame());
  // The loaded view passes events up the responder chain to its controller.
  EXPECT_EQ(view->NextResponder(), a.get());
}

TEST_F(ViewControllerTest, DismissalKeepsThePresenterBusyUntilItsViewDidAppear) {
  NavigationScene scene(*window, log);
  auto modal = std::make_shared<RecordingController>("M", log);
  scene.a->PresentModalViewController(modal, true);
  EXPECT_EQ(scene.a->ModalViewController(), modal.get());
  EXPECT_EQ(modal->ParentViewController(), scene.a.get());
  EXPECT_EQ(modal->NavigationController(), nullptr);

  UIViewController* seenInWillAppear = nullptr;
  auto again = std::make_shared<RecordingController>("again", log);
  // Re-enters presentation from inside will-appear, while the dismissal is still in progress.
  scene.a->onWillAppear = [&] {
    seenInWillAppear = scene.a->ModalViewController();
    scene.a->PresentModalViewController(again, true);  // refused while the last one goes
  };
  // Starts as the modal rather than null, so a null afterwards proves the did-appear callback
  // actually saw the modal slot cleared.
  UIViewController* seenInDidAppear = modal.get();
  scene.a->onDidAppear = [&] { seenInDidAppear = scene.a->ModalViewController(); };
  modal->DismissModalViewControllerAnimated(true);
  // The modal is still recorded on A during will-appear and is cleared only by did-appear; that
  // window is when the re-entrant presentation is refused.
  EXPECT_EQ(seenInWillAppear, modal.get());
  EXPECT_EQ(seenInDidAppear, nullptr);
  // The refused presentation never touched the second controller, not even to load its view.
  EXPECT_FALSE(again->IsViewLoaded());
  EXPECT_EQ(modal->ParentViewController(), nullptr);

  // Presenting twice, or from a controller outside any window, is refused.
  scene.a->onWillAppear = nullptr;
  scene.a->PresentModalViewController(modal, false);
  // A already has a modal, so this second presentation is ignored and the first modal stays.
  scene.a->PresentModalViewController(again, false);
  EXPECT_EQ(scene.a->ModalViewController(), modal.get());
  auto loose = std::make_shared<RecordingController>("loose", log);
  // Outside any window the presentation is silently ignored, but presenting a controller already
  // shown by another presenter throws.
  loose->PresentModalViewController(again, false);
  EXPECT_EQ(loose->ModalViewController(), nullptr);
  EXPECT_THROW(loose->PresentModalViewController(modal, false), std::invalid_argument);
}

TEST_F(ViewControllerTest, ControllerAsFirstResponderReceivesRemoteControlEvents) {
  class Listener : public UIViewController {
   public:
    bool CanBecomeFirstResponder() const override { return true; }
    void RemoteControlReceivedWithEvent(const UIEvent& event) override { received.push_back(event.Subtype()); }
    std::vector<UIEventSubtype> received;
  };
  auto listener = std::make_shared<Listener>();
  // A controller that can become first responder is still refused until its view is in a window.
  EXPECT_FALSE(listener->BecomeFirstResponder());  // not in a window yet
  auto nav = std::make_shared<UINavigationController>(listener);
  window->AddSubview(nav->View());
  window->MakeKeyAndVisible();
  ASSERT_TRUE(listener->BecomeFirstResponder());
  UIApplication& app = UIApplication::SharedApplication();
  // Reception is switched on before sending; the event then goes to the window's first responder,
  // the listener.
  app.BeginReceivingRemoteControlEvents();
  app.SendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause);
  EXPECT_EQ(listener->received, std::vector{UIEventSubtype::RemoteControlTogglePlayPause});
  // Covered by a presented screen, its view leaves the window and so does
  // its first-responder status.
  nav->PresentModalViewController(std::make_shared<UIViewController>(), false);
  EXPECT_FALSE(listener->IsFirstResponder());
  EXPECT_EQ(window->FirstResponder(), nullptr);
  // With no first responder left, this event reaches no one, so the count stays at one.
  app.SendRemoteControlEvent(UIEventSubtype::RemoteControlNextTrack);
  EXPECT_EQ(listener->received.size(), 1u);
}

TEST_F(ViewControllerTest, RotationAsksTheShownControllerAndReachesTheTabControllerAndItsChildren) {
  auto a = std::make_shared<RecordingController>("A", log);
  auto nav = std::make_shared<Recording<UINavigationController>>("nav", log, a);
  auto b = std::make_shared<RecordingController>("B", log);
  auto tabs = std::make_shared<Recording<UITabBarController>>("tabs", log);
  tabs->SetViewControllers({nav, b});
  window->AddSubview(tabs->View());
  window->MakeKeyAndVisible();
  const CGRect portraitFrame = tabs->View()->Frame();

  // A refuses: nothing turns.
  log.clear();
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeLeft);
  // The question goes down the shown chain, tabs then nav then A; B sits in the unselected tab and
  // is not asked.
  EXPECT_EQ(log, (EventLog{"tabs asked", "nav asked", "A asked"}));
  EXPECT_EQ(tabs->InterfaceOrientation(), UIInterfaceOrientation::Portrait);
  // Returns to portrait, so the following LandscapeLeft is a real change again.
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);

  a->answerRotation = true;
  // A accepts LandscapeRight, which is the interface orientation that device LandscapeLeft
  // produces in the checks below.
  a->rotations = {UIInterfaceOrientation::Portrait, UIInterfaceOrientation::LandscapeRight};
  log.clear();
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeLeft);
  EXPECT_EQ(log, (EventLog{"tabs asked", "nav asked", "A asked", "tabs did-rotate", "nav did-rotate", "A did-rotate"}));
  // The unselected B turns as well, so every child of the tab controller follows, not only the
  // shown chain.
  for (UIViewController* c : {static_cast<UIViewController*>(tabs.get()), static_cast<UIViewController*>(nav.get()),
                              static_cast<UIViewController*>(a.get()), static_cast<UIViewController*>(b.get())}) {
    EXPECT_EQ(c->InterfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  }
  // The root view turned about its centre, its bounds swapped, and the
  // children followed by their autoresizing.
  EXPECT_EQ(tabs->View()->Bounds().Size, CGSize(portraitFrame.Height(), portraitFrame.Width()));
  EXPECT_EQ(tabs->View()->Center(), CGPoint(portraitFrame.MidX(), portraitFrame.MidY()));
  // The 49-point tab bar stays pinned to the bottom: its y is the old width minus 49, and its
  // width is the old height.
  EXPECT_EQ(tabs->TabBar()->Frame(), CGRect(0, portraitFrame.Width() - 49, portraitFrame.Height(), 49));
  EXPECT_EQ(a->View()->Bounds().Width(), portraitFrame.Height());

  // A presented screen that only knows portrait answers for the window now.
  auto modal = std::make_shared<RecordingController>("M", log);
  a->PresentModalViewController(modal, false);
  EXPECT_EQ(modal->InterfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(modal->View()->Frame(), tabs->View()->Frame());
  log.clear();
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeRight);
  // While the modal is shown, only it is asked, and its portrait-only answer leaves the window as
  // it was.
  EXPECT_EQ(log, EventLog{"M asked"});
  modal->DismissModalViewControllerAnimated(false);
  log.clear();
  // PortraitUpsideDown is not in A's list and is refused; the step to Portrait then restores the
  // portrait orientation and the saved frame.
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::PortraitUpsideDown);
  UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait);
  EXPECT_EQ(tabs->InterfaceOrientation(), UIInterfaceOrientation::Portrait);
  EXPECT_EQ(tabs->View()->Frame(), portraitFrame);
}

TEST_F(ViewControllerTest, AWindowThatTurnsLandscapeTurnsItsRootController) {
  auto a = std::make_shared<RecordingController>("A", log);
  a->answerRotation = true;
  a->rotations = {UIInterfaceOrientation::Portrait, UIInterfaceOrientation::LandscapeRight};
  window->AddSubview(a->View());
  window->MakeKeyAndVisible();
  log.clear();
  // A window wider than tall counts as a turn to landscape, so A is asked just as it is for a
  // device change.
  window->SetFrame({0, 0, 480, 320});
  EXPECT_EQ(log, (EventLog{"A asked", "A did-rotate"}));
  EXPECT_EQ(a->InterfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  // The view keeps a 20-point strip at the top: in the 480 by 320 window it starts at y 20 and is
  // 300 high.
  EXPECT_EQ(a->View()->Frame(), CGRect(0, 20, 480, 300));
  // Refused: the view still follows the window, the orientation stays.
  a->rotations = {UIInterfaceOrientation::LandscapeRight};
  // A no longer lists portrait, so the turn is refused; autoresizing still follows the window,
  // making the frame 320 by 460 from y 20.
  window->SetFrame({0, 0, 320, 480});
  EXPECT_EQ(a->InterfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(a->View()->Frame(), CGRect(0, 20, 320, 460));
}

}  // namespace
}  // namespace UIKit
