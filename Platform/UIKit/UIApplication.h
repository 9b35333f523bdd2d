#pragma once
// Stands in for the platform's application object and its main loop.
//
// UIApplicationMain makes the application object and its delegate from
// names registered with RegisterClass / RegisterDelegateClass, asks the
// delegate to finish launching, shows the key window through a presenter
// (an SDL window when a display is available, else headless) and runs the
// main queue until the window closes, the program is interrupted or
// Foundation::NSRunLoop::Main().Stop() is called.
//
// SendEvent routes touch events to their windows and, while the
// application receives remote-control events, remote-control events to the
// key window's first responder (and up the responder chain). A subclass
// overrides SendEvent to take events first.
//
// Local notifications go to the desktop's notification service
// (DesktopNotifications: now, or at their fire date; cancelling closes them)
// and are recorded for tests too. What the platform would show or do
// outside the program otherwise is recorded for tests instead: opened
// addresses, the network-activity indicator; background tasks keep their expiry handlers
// until ended, and ExpireBackgroundTasks runs them as the platform would
// when background time runs out.
//
// There is always a shared application: a plain one until Launch installs
// the program's own.
//
// Threads: events, launch and expiry on the main thread; the recorded state
// (indicator, background tasks, notifications, addresses) may be used from
// any thread. Launch before starting threads that use the application.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/UIKit/UIInterfaceOrientation.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/UIKit/UIResponder.h"

namespace UIKit {

class UIApplication;
class UIWindow;

class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;
  // The platform's application:didFinishLaunchingWithOptions:.
  virtual bool FinishedLaunching(UIApplication& application) = 0;
  // The program's one window, or null.
  virtual UIWindow* Window() const { return nullptr; }
  // The program left the screen (its window was minimised) and came back.
  virtual void DidEnterBackground(UIApplication&) {}
  virtual void WillEnterForeground(UIApplication&) {}
  // Called once the main loop has ended (the window closed, a stop signal,
  // or NSRunLoop::Main().Stop()).
  virtual void WillTerminate(UIApplication&) {}
};

using UIBackgroundTaskIdentifier = unsigned;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

class UIApplication : public UIResponder {
 public:
  ~UIApplication() override;
  UIApplication(const UIApplication&) = delete;
  UIApplication& operator=(const UIApplication&) = delete;

  // The one application of the process.
  static UIApplication& SharedApplication() noexcept;

  // Class registry for UIApplicationMain. The names are the program's own.
  static void RegisterClass(std::string name, std::function<std::shared_ptr<UIApplication>()> make);
  static void RegisterDelegateClass(std::string name, std::function<std::shared_ptr<UIApplicationDelegate>()> make);
  template <typename T>
  static void RegisterClass(std::string name) {
    RegisterClass(std::move(name), [] { return std::make_shared<T>(); });
  }
  template <typename T>
  static void RegisterDelegateClass(std::string name) {
    RegisterDelegateClass(std::move(name), [] { return std::make_shared<T>(); });
  }

  // Makes the application (an empty name: this base class) and delegate,
  // makes it the shared application and lets the delegate finish launching;
  // the main loop is not run. Throws std::invalid_argument for a name that
  // was not registered. Tests launch this way and pump the main queue.
  static std::shared_ptr<UIApplication> Launch(std::string_view principalClassName,
                                               std::string_view delegateClassName);
  // Goes back to a fresh plain application (tests). The old one stays in
  // memory, so a reference a late thread still holds stays valid, but lets go
  // of its delegate (and through it the windows and workers a launch made),
  // its background-task handlers and its records.
  static void ResetShared();

  const std::shared_ptr<UIApplicationDelegate>& Delegate() const noexcept { return delegate_; }
  void SetDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
  UIWindow* KeyWindow() const noexcept;
  std::vector<UIWindow*> Windows() const;

  virtual void SendEvent(const UIEvent& event);
  // Makes a remote-control event of `subtype` and sends it (the media keys).
  void SendRemoteControlEvent(UIEventSubtype subtype);

  // The window was minimised / restored: tells the delegate (once per
  // change). Headless nothing calls them but tests.
  void EnterBackground();
  void EnterForeground();
  bool InBackground() const;

  void BeginReceivingRemoteControlEvents();
  void EndReceivingRemoteControlEvents();
  bool IsReceivingRemoteControlEvents() const;

  // The network-activity indicator. Every part of the program that shows
  // network activity counts itself in with BeginNetworkActivity and out with
  // EndNetworkActivity, and the indicator shows while any is counted, so one
  // request's end never hides another's and no overlap leaves it on. An end
  // without a begin is ignored. SetNetworkActivityIndicatorVisible sets it
  // outright until the next begin or end. Any thread.
  bool NetworkActivityIndicatorVisible() const;
  void BeginNetworkActivity();
  void EndNetworkActivity();
  // The interface orientation the status bar is drawn for (portrait unless
  // set). Main thread.
  UIInterfaceOrientation StatusBarOrientation() const noexcept { return statusBarOrientation_; }
  void SetStatusBarOrientation(UIInterfaceOrientation orientation) noexcept { statusBarOrientation_ = orientation; }
  void SetNetworkActivityIndicatorVisible(bool visible);

  // Background tasks: the handler runs (on the main thread) when background
  // time runs out before the task is ended.
  UIBackgroundTaskIdentifier BeginBackgroundTask(std::function<void()> expirationHandler);
  void EndBackgroundTask(UIBackgroundTaskIdentifier task);
  // Seconds left to run in the background: unlimited (the largest double)
  // until ExpireBackgroundTasks, 0 afterwards.
  double BackgroundTimeRemaining() const;
  std::vector<UIBackgroundTaskIdentifier> ActiveBackgroundTasks() const;
  // Test hook: background time has run out. Main thread.
  void ExpireBackgroundTasks();

  // Local notifications: shown by the desktop (see above) and recorded.
  void PresentLocalNotificationNow(const UILocalNotification& notification);
  void ScheduleLocalNotification(const UILocalNotification& notification);
  void CancelAllLocalNotifications();
  std::vector<UILocalNotification> PresentedLocalNotifications() const;
  std::vector<UILocalNotification> ScheduledLocalNotifications() const;

  // Opening an address in another program, recorded; true for a
  // well-formed address (scheme ":" rest).
  bool OpenUrl(std::string_view url);
  bool CanOpenUrl(std::string_view url) const;
  std::vector<std::string> OpenedUrls() const;

 protected:
  UIApplication();

 private:
  // Makes `application` the shared one and retires the one before.
  static void Install(std::shared_ptr<UIApplication> application);
  // Lets go of the delegate, the background-task handlers and the records;
  // called holding no lock.
  void Retire();

  std::shared_ptr<UIApplicationDelegate> delegate_;
  mutable std::mutex mutex_;
  bool receivingRemoteControl_ = false;
  bool networkActivityVisible_ = false;
  int networkActivityUsers_ = 0;
  UIInterfaceOrientation statusBarOrientation_ = UIInterfaceOrientation::Portrait;
  bool backgroundExpired_ = false;
  bool inBackground_ = false;
  UIBackgroundTaskIdentifier nextTask_ = 1;
  std::map<UIBackgroundTaskIdentifier, std::function<void()>> backgroundTasks_;
  std::vector<UILocalNotification> presented_;
  std::vector<UILocalNotification> scheduled_;
  std::vector<std::string> openedUrls_;
};

// The program's main loop (see UIApplication). Returns the exit status
// once the loop ends.
int UIApplicationMain(int argc, char** argv, std::string_view principalClassName, std::string_view delegateClassName);

}  // namespace UIKit
