#include "Melodeck/App/MyUIApp.h"

namespace Melodeck {

using UIKit::UIEventSubtype;

void MyUIApp::SendEvent(const UIKit::UIEvent& event) {
  if (event.Type() != UIKit::UIEventType::RemoteControl) {
    UIApplication::SendEvent(event);
    return;
  }
  switch (event.Subtype()) {
    case UIEventSubtype::RemoteControlPlay:
    case UIEventSubtype::RemoteControlPause:
    case UIEventSubtype::RemoteControlTogglePlayPause:
      if (controls_.PlayPause) controls_.PlayPause();
      break;
    case UIEventSubtype::RemoteControlNextTrack:
      if (controls_.Next) controls_.Next();
      break;
    case UIEventSubtype::RemoteControlPreviousTrack:
      if (controls_.Previous) controls_.Previous();
      break;
    default: break;
  }
}

}  // namespace Melodeck
