// Local notifications through the application reach the desktop's
// notification service on a private session bus (a listener of the test's
// own owns org.freedesktop.Notifications) with their texts; cancelled, the
// shown ones are closed and one held for a later fire date never comes.
// Without the service the application only logs and records, as it did.

#include <gtest/gtest.h>
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/SessionBus.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/support/LogCapture.h"

namespace UIKit {
namespace {

using namespace std::chrono_literals;

// Introspection data for the listener's service: Notify takes app name, replaces id, icon,
// summary, body, an array of action strings, a hints dictionary and a timeout, and returns an id;
// CloseNotification takes an id. Call unpacks Notify's arguments in exactly this order.
constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
    <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
    <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
  </method>
  <method name="CloseNotification"><arg direction="in" type="u"/></method>
</interface></node>)";

// The texts of one Notify call, copied into std::string because the "&s" pointers Call reads
// borrow from the call's parameters.
struct Received {
  std::string AppName, Icon, Summary, Body;
  std::vector<std::string> Actions;
};

// The notification service: a connection, a context and a thread of its own.
class NotificationListener {
 public:
  // Opens a separate connection to the bus named by DBUS_SESSION_BUS_ADDRESS. The object is
  // registered and the name requested on the listener's own thread with context_ pushed as its
  // thread default, so every Call runs on that thread.
  NotificationListener() {
    connection_ = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    node_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    std::promise<void> ready;
    // Capturing `ready` by reference holds because the constructor does not return until set_value
    // has run.
    thread_ = std::thread([this, &ready] {
      g_main_context_push_thread_default(context_);
      // Static so that the table outlives the registration; only the method-call handler is given.
      static const GDBusInterfaceVTable vtable = {&NotificationListener::Call, nullptr, nullptr, {nullptr}};
      g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", node_->interfaces[0], &vtable,
                                        this, nullptr, nullptr);
      // The name request is synchronous, so the name has been asked for before readiness is
      // signalled.
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
          nullptr);
      if (reply) g_variant_unref(reply);
      // Calls that arrive between here and the loop starting wait in context_ and are dispatched
      // once it runs.
      ready.set_value();
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    // Blocks until the service is registered, so a notification posted right after construction
    // can reach it.
    ready.get_future().wait();
  }
  // Quits and joins the loop before freeing anything, so no Call can run against a connection,
  // node or vectors that are being released.
  ~NotificationListener() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  // Waits (real time: the bus's own pace) until `enough` holds of what came.
  bool WaitFor(const std::function<bool(const std::vector<Received>&, const std::vector<guint32>&)>& enough) {
    std::unique_lock lock(mutex_);
    // Call notifies changed_ after every method, and the predicate is checked under mutex_ against
    // both vectors; returns false if it still fails after ten seconds.
    return changed_.wait_for(lock, 10s, [&] { return enough(notified_, closed_); });
  }
  // Returns a copy taken under the lock, since Call appends from the listener thread.
  std::vector<Received> Notified() {
    std::lock_guard lock(mutex_);
    return notified_;
  }
  std::vector<guint32> Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  // Every method other than Notify is handled as CloseNotification, the interface's only other
  // method.
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto& listener = *static_cast<NotificationListener*>(self);
    std::lock_guard lock(listener.mutex_);
    if (std::string_view(method) == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      GVariantIter* actions;
      GVariant* hints;
      gint32 timeout;
      // The actions iterator and the hints variant are owned by the caller and are freed below;
      // the summary and other strings are borrowed.
      g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                    &timeout);
      Received received{app, icon, summary, body, {}};
      for (const gchar* action; g_variant_iter_next(actions, "&s", &action);) received.Actions.emplace_back(action);
      g_variant_iter_free(actions);
      g_variant_unref(hints);
      listener.notified_.push_back(received);
      // The returned id is the count of notifications received so far, so the first is 1 and the
      // second 2; the replaces id is ignored.
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(u)", static_cast<guint32>(listener.notified_.size())));
    } else {
      guint32 id = 0;
      g_variant_get(parameters, "(u)", &id);
      listener.closed_.push_back(id);
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    listener.changed_.notify_all();
  }

  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> notified_;
  std::vector<guint32> closed_;
};

// A notification that is due now, so presenting or scheduling it shows it at once.
UILocalNotification Expiry() {
  UILocalNotification notification;
  notification.AlertBody = "Downloads stopped: Melodeck ran out of time";
  notification.AlertAction = "OK";
  notification.SoundName = UILocalNotification::kDefaultSoundName;
  notification.FireDate = Foundation::CurrentClock().WallNow();
  return notification;
}

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  // Runs after each test, because both tests go through SharedApplication.
  ~DesktopNotificationsTest() override { UIApplication::ResetShared(); }
};

TEST_F(DesktopNotificationsTest, APostedNotificationReachesTheServiceAndCancellingClosesIt) {
  // Constructed before anything is posted, since its constructor waits until the service is
  // registered.
  NotificationListener listener;
  UIApplication::SharedApplication().PresentLocalNotificationNow(Expiry());
  ASSERT_TRUE(listener.WaitFor([](const auto& notified, const auto&) { return notified.size() == 1; }));
  const Received shown = listener.Notified()[0];
  EXPECT_EQ(shown.AppName, "Melodeck");
  EXPECT_EQ(shown.Icon, "melodeck");
  EXPECT_EQ(shown.Body, "Downloads stopped: Melodeck ran out of time");
  // The alert action "OK" arrives after a "default" action.
  EXPECT_EQ(shown.Actions, (std::vector<std::string>{"default", "OK"}));

  // One for an hour from now waits; cancelling closes the shown one and
  // drops the waiting one.
  UILocalNotification later = Expiry();
  later.AlertBody = "later";
  later.FireDate = Foundation::CurrentClock().WallNow() + 1h;
  UIApplication::SharedApplication().ScheduleLocalNotification(later);
  UIApplication::SharedApplication().CancelAllLocalNotifications();
  ASSERT_TRUE(listener.WaitFor([](const auto&, const auto& closed) { return !closed.empty(); }));
  // 1 is the id this listener returned for the first Notify.
  EXPECT_EQ(listener.Closed(), (std::vector<guint32>{1}));
  // Flushing the application's bus gives any Notify for the cancelled notification the chance to
  // arrive before the count.
  Foundation::SessionBus::Shared().Flush();
  EXPECT_EQ(listener.Notified().size(), 1u) << "the cancelled one never came";

  // A fire date in the past or now shows at once.
  later.FireDate = Foundation::CurrentClock().WallNow() - 1min;
  // The second Notify gets id 2, making it the second entry in the list.
  UIApplication::SharedApplication().ScheduleLocalNotification(later);
  ASSERT_TRUE(listener.WaitFor([](const auto& notified, const auto&) { return notified.size() == 2; }));
  EXPECT_EQ(listener.Notified()[1].Body, "later");
}

TEST_F(DesktopNotificationsTest, WithoutTheServiceTheNotificationIsLoggedAndRecorded) {
  MelodeckTest::LogCapture logs;
  UIApplication::SharedApplication().PresentLocalNotificationNow(Expiry());
  // No listener owns the name in this test; the flush lets the failed attempt finish before the
  // log is read.
  Foundation::SessionBus::Shared().Flush();
  EXPECT_TRUE(logs.Contains("Local notification: Downloads stopped"));
  // The notification still counts as presented even though no service showed it.
  EXPECT_EQ(UIApplication::SharedApplication().PresentedLocalNotifications().size(), 1u);
}

}  // namespace
}  // namespace UIKit
