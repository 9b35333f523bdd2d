#pragma once
// The play-control commands the application object, the now-playing tick and
// the dialog screens give: the play queue's in the program (Queue()), a
// test's recorder otherwise. Called on the main thread.

#include <functional>

#include "Platform/UIKit/UIEvent.h"

namespace Melodeck {

struct PlayControls {
  std::function<void()> PlayPause;
  std::function<void()> Next;
  std::function<void()> Previous;

  // PlayPause, Next and Previous of the process's PlayQueue.
  static PlayControls Queue();

  // Runs the command a remote-control event asks for: play, pause and
  // toggle play/pause → PlayPause; next track → Next; previous track →
  // Previous; stop, seeking, anything else and events of other types →
  // nothing. A command left empty does nothing.
  void RunRemoteEvent(const UIKit::UIEvent& event) const;
};

}  // namespace Melodeck
