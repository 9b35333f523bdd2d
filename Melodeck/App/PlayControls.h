#pragma once
// The play-control commands the application object and the now-playing tick
// give: the play queue's in the program (Queue()), a test's recorder
// otherwise. Called on the main thread.

#include <functional>

namespace Melodeck {

struct PlayControls {
  std::function<void()> PlayPause;
  std::function<void()> Next;
  std::function<void()> Previous;

  // AppState::PlayPause, Next and Previous.
  static PlayControls Queue();
};

}  // namespace Melodeck
