#pragma once
// The program's one connection to the desktop's session bus (D-Bus), over
// GLib's GDBus: what the desktop's media controls, notification service and
// shell speak with the program.
//
// The connection lives on a thread of its own that runs its own GMainContext
// (never GLib's global one, which the text library uses), so nothing the bus
// does waits on the main thread and nothing the main thread does waits on
// the bus. Work for the bus goes to that thread with Post; whatever arrives
// from the bus (method calls, signals) is handled there first, and what the
// program must do about it goes to the main queue
// (Foundation::NSRunLoop::Main().InvokeAsync). Objects registered and signals
// subscribed from inside posted work run their handlers on the bus thread.
//
// Without a session bus (no DBUS_SESSION_BUS_ADDRESS and no bus socket in
// XDG_RUNTIME_DIR, or the bus refuses the connection) Connect logs one line,
// Connected stays false and posted work is dropped; callers then behave as
// they would with no desktop around. No autolaunch: a headless run never
// starts a bus of its own.
//
// Threads: every member may be called from any thread. Posted work runs on
// the bus thread, in the order posted. Stop runs the work posted before it,
// then ends the thread; it must not be called from posted work. The shared
// connection lives for the whole process; its thread is stopped at exit or by
// Stop, whichever comes first.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace Foundation {

class SessionBus {
 public:
  SessionBus() = default;
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // The process's connection.
  static SessionBus& Shared();

  // Connects once (later calls return the first answer) and starts the bus
  // thread; false, with one log line, when there is no session bus.
  bool Connect();
  bool Connected() const;
  // The unique name the bus gave this connection (":1.42"); empty when not
  // connected.
  std::string UniqueName() const;

  // Runs `work` on the bus thread with the connection. Never blocks; dropped
  // when not connected or stopped.
  void Post(std::function<void(GDBusConnection&)> work);
  // Waits until every piece of work posted before the call has run (tests
  // and orderly stops). Not from the bus thread.
  void Flush();

  // Closes the connection (its names go) and joins the thread. Idempotent.
  void Stop();

 private:
  void Run();
  // The bus thread: runs what Post queued.
  void RunQueued();

  std::once_flag connectOnce_;
  mutable std::mutex mutex_;
  bool stopped_ = false;
  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::deque<std::function<void(GDBusConnection&)>> queue_;
  bool wakeQueued_ = false;
  std::thread thread_;
};

}  // namespace Foundation
