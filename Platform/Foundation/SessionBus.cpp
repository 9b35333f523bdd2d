#include "Platform/Foundation/SessionBus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <future>
#include <utility>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"

namespace Foundation {
namespace {

// The bus's address from the environment only: GLib's own lookup would start
// a bus of its own (autolaunch) where a display but no session is around.
const char* SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address ? address : nullptr;
}

struct GErrorText {
  GError* error = nullptr;
  ~GErrorText() {
    if (error) g_error_free(error);
  }
  const char* What() const { return error ? error->message : "unknown error"; }
};

}  // namespace

SessionBus& SessionBus::Shared() {
  static SessionBus* const bus = new SessionBus();  // lives through exit, for late posts
  return *bus;
}

SessionBus::~SessionBus() { Stop(); }

bool SessionBus::Connect() {
  // One attempt per process; the handshake runs outside mutex_, which Post
  // and the bus thread take.
  std::call_once(connectOnce_, [this] {
    const char* address = SessionBusAddress();
    if (!address) {
      Log("No session bus (DBUS_SESSION_BUS_ADDRESS is not set): desktop services off");
      return;
    }
    GErrorText error;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error.error);
    if (!connection) {
      Log("No session bus (", error.What(), "): desktop services off");
      return;
    }
    // A bus that goes away ends the desktop services, not the program.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::lock_guard lock(mutex_);
    if (stopped_) {
      g_main_loop_unref(loop);
      g_main_context_unref(context);
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
      return;
    }
    connection_ = connection;
    context_ = context;
    loop_ = loop;
    thread_ = std::thread([this] { Run(); });
  });
  return Connected();
}

bool SessionBus::Connected() const {
  std::lock_guard lock(mutex_);
  return connection_ != nullptr && !stopped_;
}

std::string SessionBus::UniqueName() const {
  std::lock_guard lock(mutex_);
  if (!connection_) return {};
  const char* name = g_dbus_connection_get_unique_name(connection_);
  return name ? name : "";
}

void SessionBus::Run() {
  NameThisThread("bus");
  g_main_context_push_thread_default(context_);
  g_main_loop_run(loop_);
  g_main_context_pop_thread_default(context_);
}

void SessionBus::Post(std::function<void(GDBusConnection&)> work) {
  std::lock_guard lock(mutex_);
  if (!connection_ || stopped_) return;
  queue_.push_back(std::move(work));
  if (wakeQueued_) return;
  wakeQueued_ = true;
  // The idle source only wakes the bus thread; the work itself goes through
  // queue_ under mutex_, a hand-over every tool sees.
  GSource* wake = g_idle_source_new();
  g_source_set_callback(
      wake,
      [](gpointer self) -> gboolean {
        static_cast<SessionBus*>(self)->RunQueued();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(wake, context_);
  g_source_unref(wake);
}

void SessionBus::RunQueued() {
  std::deque<std::function<void(GDBusConnection&)>> work;
  GDBusConnection* connection = nullptr;
  {
    std::lock_guard lock(mutex_);
    work.swap(queue_);
    wakeQueued_ = false;
    connection = connection_;
  }
  for (auto& item : work) item(*connection);
}

void SessionBus::Flush() {
  if (!Connected()) return;
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  Post([done](GDBusConnection&) { done->set_value(); });
  // Dropped (stopped meanwhile): the promise goes unset and the wait ends
  // with a broken promise.
  try {
    ran.get();
  } catch (const std::future_error&) {
  }
}

void SessionBus::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || !connection_) {
      stopped_ = true;
      return;
    }
    stopped_ = true;
    // Work posted before this runs first: the quit comes after it.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
  }
  thread_.join();
  // Sends what the bus thread queued, then lets the names go.
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  std::deque<std::function<void(GDBusConnection&)>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
  dropped.clear();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
  g_object_unref(connection_);
  loop_ = nullptr;
  context_ = nullptr;
  connection_ = nullptr;
}

}  // namespace Foundation
