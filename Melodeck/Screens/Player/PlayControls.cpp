/*
 * Builds the commands that act on the shared play queue and maps remote-control events onto
 * whatever commands a PlayControls holds.
 */
#include "Melodeck/Screens/Player/PlayControls.h"

#include "Melodeck/Playback/PlayQueue.h"

namespace Melodeck {

PlayControls PlayControls::Queue() {
  // Each lambda looks up PlayQueue::Shared() when it runs, not when the controls are built.
  return {[] { PlayQueue::Shared().PlayPause(); }, [] { PlayQueue::Shared().Next(); }, [] { PlayQueue::Shared().Previous(); }};
}

void PlayControls::RunRemoteEvent(const UIKit::UIEvent& event) const {
  if (event.Type() != UIKit::UIEventType::RemoteControl) return;
  // Points at the chosen member instead of copying it; it stays null for subtypes with no command,
  // and the call below also skips a command left empty.
  const std::function<void()>* command = nullptr;
  switch (event.Subtype()) {
    case UIKit::UIEventSubtype::RemoteControlPlay:
    case UIKit::UIEventSubtype::RemoteControlPause:
    case UIKit::UIEventSubtype::RemoteControlTogglePlayPause: command = &PlayPause; break;
    case UIKit::UIEventSubtype::RemoteControlNextTrack: command = &Next; break;
    case UIKit::UIEventSubtype::RemoteControlPreviousTrack: command = &Previous; break;
    default: break;
  }
  if (command && *command) (*command)();
}

}  // namespace Melodeck
