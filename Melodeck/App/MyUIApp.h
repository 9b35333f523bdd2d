#pragma once
// The program's application object: it takes the remote-control events
// (media keys, and Space, Right and Left while nobody types) before the
// platform and turns them into play control (PlayControls::RunRemoteEvent).
// Events of other types go on to the platform's handling. Main thread only.

#include "Melodeck/Screens/Player/PlayControls.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {

class MyUIApp : public UIKit::UIApplication {
 public:
  explicit MyUIApp(PlayControls controls = PlayControls::Queue()) : controls_(std::move(controls)) {}

  void SendEvent(const UIKit::UIEvent& event) override;

 private:
  PlayControls controls_;
};

}  // namespace Melodeck
