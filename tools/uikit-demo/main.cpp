// The toolkit demonstration: opens the demo screen in a window (headless
// when there is no display) and runs until the window closes.
//
//   uikit-demo                 run until closed
//   uikit-demo --self-test     click the button through the window system,
//                              check that the screen reacted, and exit
//                              (status 0 on success); gives up after 20 s

#include <SDL.h>

#include <cstring>
#include <memory>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "tools/uikit-demo/DemoScreen.h"

namespace {

using namespace std::chrono_literals;

bool selfTest = false;
int exitStatus = 0;

class DemoDelegate : public UIKit::UIApplicationDelegate {
 public:
  bool FinishedLaunching(UIKit::UIApplication&) override {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    screen_ = std::make_unique<UIKitDemo::DemoScreen>(*window_);
    window_->MakeKeyAndVisible();
    if (selfTest) StartSelfTest();
    return true;
  }

 private:
  // Pushes a real mouse click on the button into SDL's queue, so it travels
  // the whole way: the backend's event translation, touches, the control.
  void StartSelfTest() {
    exitStatus = 1;
    const UIKit::CGRect b = screen_->Button().Bounds();
    // SDL's mouse events are in the window's pixels: points times the scale.
    const UIKit::CGFloat scale = UIKit::UIScreen::MainScreen().Scale();
    const UIKit::CGPoint centre = screen_->Button().ConvertPointToView({b.MidX(), b.MidY()}, nullptr);
    clicks_ = Foundation::NSTimer::ScheduledTimer(300ms, true, [this, centre, scale] {
      if (screen_->Taps() > 0) {
        Foundation::Log("Demo self-test: the button reacted (", screen_->Status().Text(), ")");
        exitStatus = 0;
        Foundation::NSRunLoop::Main().Stop();
        return;
      }
      if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // headless: nothing to click
      for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(centre.X * scale);
        event.button.y = static_cast<int>(centre.Y * scale);
        SDL_PushEvent(&event);
      }
    });
    giveUp_ = Foundation::NSTimer::ScheduledTimer(20s, false, [] {
      Foundation::Log("Demo self-test: no reaction to the click");
      Foundation::NSRunLoop::Main().Stop();
    });
  }

  std::shared_ptr<UIKit::UIWindow> window_;
  std::unique_ptr<UIKitDemo::DemoScreen> screen_;
  std::shared_ptr<Foundation::NSTimer> clicks_;
  std::shared_ptr<Foundation::NSTimer> giveUp_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) selfTest |= std::strcmp(argv[i], "--self-test") == 0;
  UIKit::UIApplication::RegisterDelegateClass<DemoDelegate>("DemoDelegate");
  UIKit::UIApplicationMain(argc, argv, "", "DemoDelegate");
  return exitStatus;
}
