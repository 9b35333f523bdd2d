#pragma once
// A queue of text keys worked off one at a time by a single worker thread,
// with a modal progress alert on the main thread (its button asks the
// worker to stop after the current key). Each key takes a fixed step of
// ProcessingTime on the process clock (Foundation::CurrentClock). The
// worker holds a background task while it runs; when background time
// expires the worker stops after its current key and the task is ended.
//
// Threads and locks: Enqueue, RequestStop, Count and the flags may be used
// from any thread; one mutex guards the queue, the flags and the task
// identifier. The alert is touched only on the main thread: UpdateProgress
// waits for the main thread (holding no lock), so the main thread must keep
// running its queue while a worker runs. Start never makes a second worker:
// it tests and sets Running in one hold, and the worker decides to finish in
// one hold too, so a key enqueued meanwhile is never left behind.
//
// Lifetime: Join waits for the current worker (if any) to end. Call it from
// a thread other than the main one, or once the worker no longer needs the
// main thread (queue drained or stopped and the main queue pumped), e.g.
// at the end of the program after RequestStop.

#include <chrono>
#include <string>

namespace QuorvelsLib {

class BackgroundQueue {
 public:
  BackgroundQueue() = delete;

  static constexpr std::chrono::milliseconds ProcessingTime{6000};
  // UpdateProgress state that closes the alert.
  static constexpr int FinishedState = 2;

  // Appends key unless already queued, then Start.
  static void Enqueue(const std::string& key);
  // Starts a worker when none runs and keys are queued.
  static void Start();
  // The worker stops after its current key.
  static void RequestStop();
  static int Count();
  static bool Running();
  static bool StopRequested();
  // Whether the progress alert is shown (default true). Off closes a shown
  // alert.
  static bool ShowProgress();
  static void SetShowProgress(bool show);
  // Shows the alert if needed and sets its message, or closes it for
  // FinishedState; waits for the main thread. Any thread but holding no lock
  // the main thread needs.
  static void UpdateProgress(int state, const std::string& message);
  // Joins the current worker; see Lifetime above.
  static void Join();
};

}  // namespace QuorvelsLib
