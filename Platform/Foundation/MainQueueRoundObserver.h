#pragma once
// The one function run on the main thread at the end of every round of the
// main queue (each NSRunLoop::RunOnce(), Run()'s included, whether or not
// anything ran), after the round's work and timers and before the queue
// waits again. For a presenter: it shows what the round changed, so it needs
// no timer of its own while nothing moves.
//
// Set and run on the main thread only. It may post, schedule timers, Stop()
// the queue or replace itself. An exception from it leaves the pump as one
// from a timer does.

#include <functional>

namespace Foundation {

// An empty function removes it.
void SetMainQueueRoundObserver(std::function<void()> observer);

}  // namespace Foundation
