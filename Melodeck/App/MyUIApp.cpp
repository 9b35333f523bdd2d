/*
 * Remote-control events go to the play controls, not the platform; others pass through.
 */
#include "Melodeck/App/MyUIApp.h"

namespace Melodeck {

void MyUIApp::SendEvent(const UIKit::UIEvent& event) {
  if (event.Type() != UIKit::UIEventType::RemoteControl) {
    UIApplication::SendEvent(event);
    return;
  }
  controls_.RunRemoteEvent(event);
}

}  // namespace Melodeck
