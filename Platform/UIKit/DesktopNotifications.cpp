/*
 * Shows desktop notifications by sending D-Bus calls through the shared session bus, with all
 * bookkeeping done in work posted to the bus. Show turns a notification into its texts and a delay
 * measured from the wall clock at the moment of the call. It then posts work that either calls
 * Notify at once or attaches a timer that calls it later; the timer is listed in Held until it
 * fires. Each Notify reply either records the returned id in Shown or closes that notification.
 * CloseAll posts work that destroys held timers, closes every recorded id and increments Closings.
 * A reply for a Notify sent before that CloseAll therefore closes its own notification instead of
 * being recorded.
 */
#include "Platform/UIKit/DesktopNotifications.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SessionBus.h"

namespace UIKit {
namespace {

// Used below both as the bus name and as the interface name of each call.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The bus thread's own: ids the service gave, notifications held for later.
// A reply that comes back after a CloseAll made since its Notify closes
// its notification at once.
struct Sent {
  std::vector<guint32> Shown;
  std::vector<GSource*> Held;
  // The number of CloseAll runs so far; each Notify passes the count it saw as its reply's user
  // data.
  std::uintptr_t Closings = 0;
};

Sent& BusSide() {
  static Sent* const sent = new Sent();  // the bus thread may outlive the statics
  return *sent;
}

struct Texts {
  std::string Body;
  std::string Action;  // empty: no action
};

// Only the first failed Notify is logged; any later failure is dropped. A failed call finish
// always sets `error`, so it is not null here.
void LogFailureOnce(const GError* error) {
  static std::once_flag once;
  std::call_once(once, [&] { Foundation::Log("Notifications not shown by the desktop: ", error->message); });
}

void Close(GDBusConnection& connection, guint32 id) {
  g_dbus_connection_call(&connection, kService, kPath, kService, "CloseNotification", g_variant_new("(u)", id),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

// An action list holds a key followed by its label, so a non-empty Action sends the pair "default"
// and the label. An empty Action sends an empty list.
void Notify(GDBusConnection& connection, const Texts& texts) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE_STRING_ARRAY);
  if (!texts.Action.empty()) {
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", texts.Action.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("melodeck"));
  // GVariant strings must be valid UTF-8, so invalid bytes in the body are replaced before the
  // body is packed.
  gchar* body = g_utf8_make_valid(texts.Body.c_str(), static_cast<gssize>(texts.Body.size()));
  // The 0 replaces-id asks for a new notification rather than an update, and the -1 timeout leaves
  // the display time to the service.
  GVariant* arguments =
      g_variant_new("(susssasa{sv}i)", "Melodeck", 0u, "melodeck", "Melodeck", body, &actions, &hints, -1);
  g_free(body);
  g_dbus_connection_call(
      &connection, kService, kPath, kService, "Notify", arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer closingsAtSend) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (!reply) {
          LogFailureOnce(error);
          g_error_free(error);
          return;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        // Example: Notify is sent while Closings is 2, and a CloseAll raises it to 3 before the
        // reply arrives. The counts differ, so the new id is closed at once instead of being kept.
        if (reinterpret_cast<std::uintptr_t>(closingsAtSend) == BusSide().Closings) {
          BusSide().Shown.push_back(id);
        } else {
          Close(*G_DBUS_CONNECTION(source), id);
        }
      },
      reinterpret_cast<gpointer>(BusSide().Closings));
}

struct HeldNotification {
  GDBusConnection* Connection;
  Texts Content;
};

}  // namespace

void DesktopNotifications::Show(const UILocalNotification& notification) {
  Foundation::SessionBus& bus = Foundation::SessionBus::Shared();
  if (!bus.Connect()) return;
  // Without HasAction the action text is left empty, which Notify turns into an empty action list.
  Texts texts{notification.AlertBody, notification.HasAction ? notification.AlertAction : std::string()};
  std::chrono::milliseconds delay{0};
  if (notification.FireDate) {
    // A fire date already past gives a negative difference, clamped to 0, so that notification is
    // sent at once.
    delay = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         *notification.FireDate - Foundation::CurrentClock().WallNow()));
  }
  // The texts and delay are captured by value and computed on the calling thread, so the wait
  // counts from the Show call.
  bus.Post([texts = std::move(texts), delay](GDBusConnection& connection) {
    if (delay.count() == 0) {
      Notify(connection, texts);
      return;
    }
    // The timeout takes a guint of milliseconds, so longer delays are cut to G_MAXUINT.
    GSource* timer = g_timeout_source_new(static_cast<guint>(std::min<std::int64_t>(delay.count(), G_MAXUINT)));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          auto* held = static_cast<HeldNotification*>(data);
          auto& pending = BusSide().Held;
          // The source is unlisted before Notify, so a later CloseAll does not destroy a timer
          // that has already fired. Returning G_SOURCE_REMOVE then destroys it.
          pending.erase(std::remove(pending.begin(), pending.end(), g_main_current_source()), pending.end());
          Notify(*held->Connection, held->Content);
          return G_SOURCE_REMOVE;
        },
        new HeldNotification{&connection, texts}, [](gpointer data) { delete static_cast<HeldNotification*>(data); });
    g_source_attach(timer, g_main_context_get_thread_default());
    // Held keeps a bare pointer with no reference of its own. It stays valid because every entry
    // leaves the list when its source fires or is destroyed.
    BusSide().Held.push_back(timer);
    g_source_unref(timer);  // the context keeps it until it fires or is destroyed
  });
}

void DesktopNotifications::CloseAll() {
  Foundation::SessionBus& bus = Foundation::SessionBus::Shared();
  // Connected rather than Connect: no bus is opened just to close notifications, since none were
  // sent without one.
  if (!bus.Connected()) return;
  bus.Post([](GDBusConnection& connection) {
    Sent& sent = BusSide();
    for (GSource* held : sent.Held) g_source_destroy(held);
    sent.Held.clear();
    for (const guint32 id : sent.Shown) Close(connection, id);
    sent.Shown.clear();
    // Incremented last, so replies to any Notify still in flight close the notifications they
    // create.
    ++sent.Closings;
  });
}

}  // namespace UIKit
