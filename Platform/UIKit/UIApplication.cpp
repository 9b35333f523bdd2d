/*
 * Keeps the process's shared application and the name-to-factory registries that Launch picks
 * from, and carries out the event routing and recorded platform state the header declares. Launch
 * builds the application and delegate from the registries, installs the application through
 * Install, which retires the one before without freeing it, and then attaches the delegate.
 * SharedApplication reads a lock-free pointer first and takes the slot's lock only to make a plain
 * application when none is installed yet. Per-instance state (background tasks, indicator count,
 * notifications, addresses) sits behind the instance's mutex, while delegate calls and expiry
 * handlers run after that lock is released.
 */
#include "Platform/UIKit/UIApplication.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/DesktopNotifications.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {
namespace {

// std::less<> lets Launch look names up by string_view without building a std::string first.
struct ClassRegistry {
  std::map<std::string, std::function<std::shared_ptr<UIApplication>()>, std::less<>> applications;
  std::map<std::string, std::function<std::shared_ptr<UIApplicationDelegate>()>, std::less<>> delegates;
};

// A function-local static, so a registration made from another static initialiser finds the
// registry already constructed, whatever the initialisation order.
ClassRegistry& Classes() {
  static ClassRegistry registry;
  return registry;
}

// The shared application: a plain one until Launch installs another. The
// old one is kept alive (never freed) so that references handed out earlier
// stay valid, but retired: what it held is let go.
struct SharedSlot {
  // Guards retired and current; pointer is only written while it is held.
  std::mutex mutex;
  // Every replaced application gains an owner here and is never removed, so references handed out
  // before a reinstall stay valid; it grows by one per Install.
  std::vector<std::shared_ptr<UIApplication>> retired;
  std::shared_ptr<UIApplication> current;
  // Mirrors current.get() so the common path of SharedApplication needs no lock.
  std::atomic<UIApplication*> pointer{nullptr};
};

SharedSlot& Slot() {
  // Allocated and never deleted, so neither the slot nor any application it owns is destroyed at
  // exit while a worker thread may still ask for the shared application.
  static SharedSlot* slot = new SharedSlot();  // lives through exit for late worker threads
  return *slot;
}

// Seconds since the clock's epoch as a double, used as the timestamp of events made here.
double Now() {
  return std::chrono::duration<double>(Foundation::CurrentClock().Now().time_since_epoch()).count();
}

}  // namespace

UIApplication::UIApplication() = default;
UIApplication::~UIApplication() = default;

void UIApplication::Install(std::shared_ptr<UIApplication> application) {
  SharedSlot& slot = Slot();
  std::shared_ptr<UIApplication> old;
  {
    std::lock_guard lock(slot.mutex);
    old = slot.current;
    if (old) slot.retired.push_back(old);
    slot.current = std::move(application);
    // Stored while the lock is held, so a SharedApplication that missed the pointer and takes the
    // lock sees current and pointer agree.
    slot.pointer.store(slot.current.get());
  }
  // Outside the lock: the delegate's end may stop workers that still ask for
  // the shared application.
  if (old) old->Retire();
}

void UIApplication::Retire() {
  std::map<UIBackgroundTaskIdentifier, std::function<void()>> handlers;
  {
    std::lock_guard lock(mutex_);
    // Swapped into a local so the expiry handlers, and whatever they capture, are destroyed when
    // this function returns, after the lock is released.
    handlers.swap(backgroundTasks_);
    presented_.clear();
    scheduled_.clear();
    openedUrls_.clear();
    networkActivityUsers_ = 0;
    networkActivityVisible_ = false;
  }
  // The delegate is dropped outside the lock too; inBackground_, receivingRemoteControl_,
  // backgroundExpired_ and nextTask_ are left as they are.
  delegate_.reset();
}

// Double-checked: the atomic load covers the usual case; under the lock current is checked again
// because another thread may have made the application meanwhile.
UIApplication& UIApplication::SharedApplication() noexcept {
  SharedSlot& slot = Slot();
  if (UIApplication* application = slot.pointer.load()) return *application;
  std::lock_guard lock(slot.mutex);
  if (!slot.current) {
    // new rather than make_shared because the constructor is protected.
    slot.current = std::shared_ptr<UIApplication>(new UIApplication());
    slot.pointer.store(slot.current.get());
  }
  return *slot.current;
}

void UIApplication::RegisterClass(std::string name, std::function<std::shared_ptr<UIApplication>()> make) {
  // Registering a name twice replaces the first factory.
  Classes().applications[std::move(name)] = std::move(make);
}

void UIApplication::RegisterDelegateClass(std::string name,
                                          std::function<std::shared_ptr<UIApplicationDelegate>()> make) {
  Classes().delegates[std::move(name)] = std::move(make);
}

std::shared_ptr<UIApplication> UIApplication::Launch(std::string_view principalClassName,
                                                     std::string_view delegateClassName) {
  Foundation::AssertMainThread();
  std::shared_ptr<UIApplication> application;
  // Both names are resolved before anything is installed, so an unknown name throws with the
  // previous shared application still in place.
  if (principalClassName.empty()) {
    application = std::shared_ptr<UIApplication>(new UIApplication());
  } else {
    auto it = Classes().applications.find(principalClassName);
    if (it == Classes().applications.end()) {
      throw std::invalid_argument("no application class registered as " + std::string(principalClassName));
    }
    application = it->second();
  }
  std::shared_ptr<UIApplicationDelegate> delegate;
  if (!delegateClassName.empty()) {
    auto it = Classes().delegates.find(delegateClassName);
    if (it == Classes().delegates.end()) {
      throw std::invalid_argument("no application delegate class registered as " + std::string(delegateClassName));
    }
    delegate = it->second();
  }
  // Installed before FinishedLaunching, so the delegate already sees this application as the
  // shared one while it launches; FinishedLaunching's result is ignored.
  Install(application);
  application->delegate_ = delegate;
  if (delegate) delegate->FinishedLaunching(*application);
  return application;
}

void UIApplication::ResetShared() { Install(std::shared_ptr<UIApplication>(new UIApplication())); }

UIWindow* UIApplication::KeyWindow() const noexcept { return UIWindow::KeyWindow(); }
std::vector<UIWindow*> UIApplication::Windows() const { return UIWindow::Windows(); }

void UIApplication::SendEvent(const UIEvent& event) {
  Foundation::AssertMainThread();
  switch (event.Type()) {
    case UIEventType::Touches: {
      std::vector<UIWindow*> windows;
      for (const auto& touch : event.AllTouches()) {
        // Each window gets the event once however many touches lie in it, in first-touch order:
        // two touches in A and one in B send it to A, then B. Touches with no window are dropped.
        if (touch->Window() && std::find(windows.begin(), windows.end(), touch->Window()) == windows.end()) {
          windows.push_back(touch->Window());
        }
      }
      for (UIWindow* window : windows) window->SendEvent(event);
      break;
    }
    case UIEventType::RemoteControl: {
      // Remote-control events are dropped unless BeginReceivingRemoteControlEvents was called.
      if (!IsReceivingRemoteControlEvents()) return;
      UIWindow* window = KeyWindow();
      const std::shared_ptr<UIResponder> first = window ? window->FirstResponder() : nullptr;
      // First responder, else the key window, else the application itself.
      if (first) {
        first->RemoteControlReceivedWithEvent(event);
      } else if (window) {
        window->RemoteControlReceivedWithEvent(event);
      } else {
        RemoteControlReceivedWithEvent(event);
      }
      break;
    }
    // Motion events go nowhere.
    case UIEventType::Motion: break;
  }
}

void UIApplication::SendRemoteControlEvent(UIEventSubtype subtype) {
  SendEvent(UIEvent(UIEventType::RemoteControl, subtype, Now()));
}

void UIApplication::EnterBackground() {
  Foundation::AssertMainThread();
  {
    std::lock_guard lock(mutex_);
    // The flag is flipped under the lock, so repeated calls notify the delegate only once per
    // change.
    if (inBackground_) return;
    inBackground_ = true;
  }
  // The delegate is copied so the call holds its own reference and runs without the lock.
  if (const auto delegate = delegate_) delegate->DidEnterBackground(*this);
}

void UIApplication::EnterForeground() {
  Foundation::AssertMainThread();
  {
    std::lock_guard lock(mutex_);
    if (!inBackground_) return;
    inBackground_ = false;
  }
  if (const auto delegate = delegate_) delegate->WillEnterForeground(*this);
}

bool UIApplication::InBackground() const {
  std::lock_guard lock(mutex_);
  return inBackground_;
}

void UIApplication::BeginReceivingRemoteControlEvents() {
  std::lock_guard lock(mutex_);
  receivingRemoteControl_ = true;
}

void UIApplication::EndReceivingRemoteControlEvents() {
  std::lock_guard lock(mutex_);
  receivingRemoteControl_ = false;
}

bool UIApplication::IsReceivingRemoteControlEvents() const {
  std::lock_guard lock(mutex_);
  return receivingRemoteControl_;
}

bool UIApplication::NetworkActivityIndicatorVisible() const {
  std::lock_guard lock(mutex_);
  return networkActivityVisible_;
}

void UIApplication::SetNetworkActivityIndicatorVisible(bool visible) {
  std::lock_guard lock(mutex_);
  networkActivityVisible_ = visible;
}

void UIApplication::BeginNetworkActivity() {
  std::lock_guard lock(mutex_);
  ++networkActivityUsers_;
  // Each begin forces the indicator on, overriding an earlier
  // SetNetworkActivityIndicatorVisible(false).
  networkActivityVisible_ = true;
}

void UIApplication::EndNetworkActivity() {
  std::lock_guard lock(mutex_);
  // Floored at zero: two begins then three ends leave the count at 0, not -1, and the indicator
  // off after the second end.
  if (networkActivityUsers_ > 0) --networkActivityUsers_;
  networkActivityVisible_ = networkActivityUsers_ > 0;
}

UIBackgroundTaskIdentifier UIApplication::BeginBackgroundTask(std::function<void()> expirationHandler) {
  std::lock_guard lock(mutex_);
  // Identifiers count up from 1, so the first ones issued differ from UIBackgroundTaskInvalid (0).
  const UIBackgroundTaskIdentifier task = nextTask_++;
  backgroundTasks_[task] = std::move(expirationHandler);
  return task;
}

void UIApplication::EndBackgroundTask(UIBackgroundTaskIdentifier task) {
  std::lock_guard lock(mutex_);
  // Ending an unknown or already-ended task erases nothing and does nothing else.
  backgroundTasks_.erase(task);
}

double UIApplication::BackgroundTimeRemaining() const {
  std::lock_guard lock(mutex_);
  // Once expired it stays 0; nothing here clears backgroundExpired_.
  return backgroundExpired_ ? 0 : std::numeric_limits<double>::max();
}

std::vector<UIBackgroundTaskIdentifier> UIApplication::ActiveBackgroundTasks() const {
  std::lock_guard lock(mutex_);
  std::vector<UIBackgroundTaskIdentifier> tasks;
  for (const auto& [task, handler] : backgroundTasks_) tasks.push_back(task);
  return tasks;
}

void UIApplication::ExpireBackgroundTasks() {
  Foundation::AssertMainThread();
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(mutex_);
    backgroundExpired_ = true;
    for (const auto& [task, handler] : backgroundTasks_) {
      // Handlers are copied, not removed: each task stays active until it is ended; empty handlers
      // are skipped.
      if (handler) handlers.push_back(handler);
    }
  }
  // Outside the lock: a handler ends its task.
  for (const auto& handler : handlers) handler();
}

void UIApplication::PresentLocalNotificationNow(const UILocalNotification& notification) {
  Foundation::Log("Local notification: ", notification.AlertBody);
  UILocalNotification now = notification;
  // Only the copy for the desktop loses its fire date, so it shows at once; the recorded one keeps
  // the original.
  now.FireDate.reset();
  DesktopNotifications::Show(now);
  std::lock_guard lock(mutex_);
  presented_.push_back(notification);
}

void UIApplication::ScheduleLocalNotification(const UILocalNotification& notification) {
  DesktopNotifications::Show(notification);
  std::lock_guard lock(mutex_);
  // Unlike PresentLocalNotificationNow, the desktop gets the notification with its fire date.
  scheduled_.push_back(notification);
}

void UIApplication::CancelAllLocalNotifications() {
  DesktopNotifications::CloseAll();
  std::lock_guard lock(mutex_);
  // Only the scheduled record is cleared; presented ones stay recorded.
  scheduled_.clear();
}

std::vector<UILocalNotification> UIApplication::PresentedLocalNotifications() const {
  std::lock_guard lock(mutex_);
  return presented_;
}

std::vector<UILocalNotification> UIApplication::ScheduledLocalNotifications() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

bool UIApplication::CanOpenUrl(std::string_view url) const {
  const std::size_t colon = url.find(':');
  // Needs a non-empty scheme before the first colon and something after it: ":x" and "mailto:"
  // fail, "a:b" passes.
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == url.size()) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    // The first character must be a letter or digit; later ones may also be '+', '-' or '.':
    // "svn+ssh:x" passes, "+a:x" fails.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || (i > 0 && (c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

bool UIApplication::OpenUrl(std::string_view url) {
  if (!CanOpenUrl(url)) return false;
  // The query may carry private values: it stays out of the log.
  Foundation::Log("Open address requested: ", url.substr(0, url.find('?')));
  std::lock_guard lock(mutex_);
  // The record keeps the whole address, query included.
  openedUrls_.emplace_back(url);
  return true;
}

std::vector<std::string> UIApplication::OpenedUrls() const {
  std::lock_guard lock(mutex_);
  return openedUrls_;
}

}  // namespace UIKit
