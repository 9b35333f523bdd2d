/*
 * Tests the shared UIApplication: launching application and delegate classes registered by name,
 * routing remote-control events, background tasks with a hook that forces expiry, recorded
 * notifications and opened URLs, the network activity indicator, and the reset the fixture runs
 * after each test. Launch makes the named application the shared one and calls the delegate's
 * FinishedLaunching, whose key window becomes the application's. Remote-control events pass
 * through SendEvent, so a subclass can take them first; otherwise they reach the first responder
 * only between BeginReceiving and EndReceivingRemoteControlEvents. The last case checks that at
 * most one window layout pass sits on the main run loop at a time.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"

namespace UIKit {
namespace {

class ApplicationTest : public MelodeckTest::MainQueueFixture {
 protected:
  ~ApplicationTest() override { UIApplication::ResetShared(); }
};

// As the program's own application class does: take remote-control events
// first, pass the rest on.
class MediaApp : public UIApplication {
 public:
  // Takes remote-control events before the base class sees them and records their subtypes; every
  // other event goes on to UIApplication::SendEvent.
  void SendEvent(const UIEvent& event) override {
    if (event.Type() == UIEventType::RemoteControl) {
      subtypes.push_back(event.Subtype());
      return;
    }
    UIApplication::SendEvent(event);
  }
  std::vector<UIEventSubtype> subtypes;
};

class LaunchingDelegate : public UIApplicationDelegate {
 public:
  // Records the application it was launched with and makes a key window, which the application
  // then reports as KeyWindow.
  bool FinishedLaunching(UIApplication& application) override {
    launchedWith = &application;
    window = UIKit::MakeView<UIWindow>();
    window->MakeKeyAndVisible();
    return true;
  }
  UIApplication* launchedWith = nullptr;
  std::shared_ptr<UIWindow> window;
};

class ListeningView : public UIView {
 public:
  using UIView::UIView;
  // BecomeFirstResponder needs this to succeed, so that remote-control events have a responder to
  // reach.
  bool CanBecomeFirstResponder() const override { return true; }
  void RemoteControlReceivedWithEvent(const UIEvent& event) override { received.push_back(event.Subtype()); }
  std::vector<UIEventSubtype> received;
};

TEST_F(ApplicationTest, LaunchMakesTheRegisteredClassesAndFinishesLaunching) {
  UIApplication::RegisterClass<MediaApp>("TestMediaApp");
  UIApplication::RegisterDelegateClass<LaunchingDelegate>("TestDelegate");
  EXPECT_THROW(UIApplication::Launch("NoSuchApp", "TestDelegate"), std::invalid_argument);
  const auto application = UIApplication::Launch("TestMediaApp", "TestDelegate");
  auto* delegate = dynamic_cast<LaunchingDelegate*>(application->Delegate().get());
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(delegate->launchedWith, application.get());
  EXPECT_EQ(&UIApplication::SharedApplication(), application.get());
  EXPECT_EQ(application->KeyWindow(), delegate->window.get());

  application->SendRemoteControlEvent(UIEventSubtype::RemoteControlNextTrack);
  // The MediaApp override took the event and kept its subtype.
  EXPECT_EQ(static_cast<MediaApp&>(*application).subtypes,
            std::vector<UIEventSubtype>{UIEventSubtype::RemoteControlNextTrack});
}

TEST_F(ApplicationTest, RemoteControlEventsReachTheFirstResponderOnlyWhileReceiving) {
  UIApplication& application = UIApplication::SharedApplication();
  auto window = UIKit::MakeView<UIWindow>();
  window->MakeKeyAndVisible();
  auto view = UIKit::MakeView<ListeningView>();
  window->AddSubview(view);
  ASSERT_TRUE(view->BecomeFirstResponder());
  application.SendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause);
  // Before BeginReceiving the view gets nothing, and the Pause sent after EndReceiving is not
  // delivered either, so only TogglePlayPause is recorded.
  EXPECT_TRUE(view->received.empty());
  application.BeginReceivingRemoteControlEvents();
  application.SendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause);
  application.EndReceivingRemoteControlEvents();
  application.SendRemoteControlEvent(UIEventSubtype::RemoteControlPause);
  EXPECT_EQ(view->received, std::vector<UIEventSubtype>{UIEventSubtype::RemoteControlTogglePlayPause});

  // Up the chain from a responder that does not handle them.
  auto plain = UIKit::MakeView<UIView>();
  view->AddSubview(plain);
  application.BeginReceivingRemoteControlEvents();
  // A plain UIView passes the event on to its next responder, which here is the listening view it
  // was added to.
  plain->RemoteControlReceivedWithEvent(UIEvent(UIEventType::RemoteControl, UIEventSubtype::RemoteControlStop, 0));
  EXPECT_EQ(view->received.back(), UIEventSubtype::RemoteControlStop);
}

TEST_F(ApplicationTest, BackgroundTasksExpireThroughTheTestHook) {
  UIApplication& application = UIApplication::SharedApplication();
  int expired = 0;
  UIBackgroundTaskIdentifier task = UIBackgroundTaskInvalid;
  // The expiry handler ends its own task; the lambda captures task by reference, so it sees the id
  // assigned once BeginBackgroundTask returns.
  task = application.BeginBackgroundTask([&] {
    ++expired;
    application.EndBackgroundTask(task);
  });
  const auto ended = application.BeginBackgroundTask([&] { ++expired; });
  application.EndBackgroundTask(ended);
  EXPECT_NE(task, UIBackgroundTaskInvalid);
  // While a task is running the remaining time is reported as a very large value; after the forced
  // expiry it drops to 0.
  EXPECT_GT(application.BackgroundTimeRemaining(), 1e9);
  EXPECT_EQ(application.ActiveBackgroundTasks(), std::vector<UIBackgroundTaskIdentifier>{task});
  // Expiry runs handlers only for tasks not yet ended, so the task ended above never counts.
  application.ExpireBackgroundTasks();
  EXPECT_EQ(expired, 1);  // only the task still running
  EXPECT_EQ(application.BackgroundTimeRemaining(), 0);
  EXPECT_TRUE(application.ActiveBackgroundTasks().empty());
}

TEST_F(ApplicationTest, NotificationsAddressesAndTheActivityIndicatorAreRecorded) {
  UIApplication& application = UIApplication::SharedApplication();
  UILocalNotification note;
  note.AlertBody = "Downloads stopped";
  note.AlertAction = "OK";
  note.SoundName = UILocalNotification::kDefaultSoundName;
  // The presented notification is recorded, and CancelAllLocalNotifications then clears the
  // scheduled copy.
  application.PresentLocalNotificationNow(note);
  application.ScheduleLocalNotification(note);
  ASSERT_EQ(application.PresentedLocalNotifications().size(), 1u);
  EXPECT_EQ(application.PresentedLocalNotifications()[0].AlertBody, "Downloads stopped");
  application.CancelAllLocalNotifications();
  EXPECT_TRUE(application.ScheduledLocalNotifications().empty());

  // A string with no colon and one with an empty scheme are both refused, and only the accepted
  // URL is recorded.
  EXPECT_TRUE(application.OpenUrl("itms-apps://store.example/app?id=123456789"));
  EXPECT_FALSE(application.OpenUrl("no scheme here"));
  EXPECT_FALSE(application.OpenUrl(":nothing"));
  EXPECT_EQ(application.OpenedUrls(), std::vector<std::string>{"itms-apps://store.example/app?id=123456789"});

  application.SetNetworkActivityIndicatorVisible(true);
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible());
}

// Each user of the indicator counts itself in and out: it shows while any is
// in, and an end without a begin hides nobody's.
TEST_F(ApplicationTest, TheActivityIndicatorShowsWhileAnyUserIsCountedIn) {
  UIApplication& application = UIApplication::SharedApplication();
  struct Step {
    bool begin;
    bool visible;
  };
  // Trace: two begins bring the count to 2, two ends bring it to 0 and hide the indicator, a third
  // end keeps it at 0, so the next begin shows it again.
  for (const Step& step : {Step{true, true}, Step{true, true}, Step{false, true}, Step{false, false},
                           Step{false, false}, Step{true, true}, Step{false, false}}) {
    step.begin ? application.BeginNetworkActivity() : application.EndNetworkActivity();
    EXPECT_EQ(application.NetworkActivityIndicatorVisible(), step.visible);
  }
}

// A reset lets the old application's delegate go, and with it the windows
// its launch made, so no test sees another's; a reference to the old
// application taken earlier stays usable.
TEST_F(ApplicationTest, ResetSharedLetsTheOldDelegateAndItsWindowsGo) {
  UIApplication::RegisterDelegateClass<LaunchingDelegate>("TestDelegate");
  // An empty application name still launches here, using the delegate class given.
  auto application = UIApplication::Launch("", "TestDelegate");
  UIApplication& old = UIApplication::SharedApplication();
  const std::weak_ptr<UIApplicationDelegate> delegate = application->Delegate();
  // Only weak references are kept, so their expiry below shows that the reset released the
  // delegate and its window.
  const std::weak_ptr<UIWindow> window = static_cast<LaunchingDelegate&>(*application->Delegate()).window;
  bool expired = false;
  application->BeginBackgroundTask([&expired] { expired = true; });
  application->BeginNetworkActivity();
  application.reset();

  UIApplication::ResetShared();
  EXPECT_TRUE(delegate.expired());
  EXPECT_TRUE(window.expired());
  EXPECT_TRUE(UIWindow::Windows().empty());
  EXPECT_EQ(UIApplication::SharedApplication().KeyWindow(), nullptr);
  EXPECT_FALSE(UIApplication::SharedApplication().NetworkActivityIndicatorVisible());
  // The earlier reference still works but has been emptied: no task is active, and forcing expiry
  // runs no handler.
  EXPECT_TRUE(old.ActiveBackgroundTasks().empty());
  old.ExpireBackgroundTasks();
  EXPECT_FALSE(expired);
}

// Marks `next` for layout the first time it is laid out.
class ChainingView : public UIView {
 public:
  using UIView::UIView;
  // Marks next only on the first layout pass, because next is reset after use.
  void LayoutSubviews() override {
    UIView::LayoutSubviews();
    if (auto view = next.lock()) view->SetNeedsLayout();
    next.reset();
  }
  std::weak_ptr<UIView> next;
};

TEST_F(ApplicationTest, AtMostOneWindowLayoutPassIsQueuedAtATime) {
  auto& loop = Foundation::NSRunLoop::Main();
  auto window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 50, 50));
  window->MakeKeyAndVisible();
  auto first = UIKit::MakeView<ChainingView>(CGRect(0, 0, 10, 10));
  auto second = UIKit::MakeView<UIView>(CGRect(0, 0, 10, 10));
  auto third = UIKit::MakeView<UIView>(CGRect(0, 0, 10, 10));
  window->AddSubview(first);
  window->AddSubview(second);
  window->AddSubview(third);
  MelodeckTest::PumpUntilIdle();
  ASSERT_EQ(loop.QueuedCount(), 0u);
  // A pass that marks a view queues the next pass; marking a third view
  // before that one runs queues nothing more.
  first->next = second;
  first->SetNeedsLayout();
  // Marking one view queues a single layout pass on the main run loop.
  EXPECT_EQ(loop.QueuedCount(), 1u);
  loop.RunOnce();
  // Running that pass lets first mark second, which queues the next pass.
  EXPECT_EQ(loop.QueuedCount(), 1u);
  third->SetNeedsLayout();
  // third is marked while that pass is still waiting, so nothing more is queued; pumping then lays
  // out both second and third.
  EXPECT_EQ(loop.QueuedCount(), 1u);
  MelodeckTest::PumpUntilIdle();
  EXPECT_FALSE(second->NeedsLayout());
  EXPECT_FALSE(third->NeedsLayout());
}

}  // namespace
}  // namespace UIKit
