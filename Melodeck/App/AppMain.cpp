#include "Melodeck/App/AppMain.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "Melodeck/App/AppDelegate.h"
#include "Melodeck/App/AppTexts.h"
#include "Melodeck/App/FirstFrameProbe.h"
#include "Melodeck/App/MyUIApp.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {
namespace {

// The most connections the program keeps open to one host at a time: the
// download queue, the album art, the refresh and the edits share them.
constexpr int kConnectionsPerHost = 50;

// Applies the arguments; false (with the one line written) when they are
// unusable.
bool ReadCommandLine(int argc, char** argv) {
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string_view argument = argv[i];
      if (argument == "--service" && i + 1 < argc) {
        ServiceAddress::SetBaseUrl(std::string_view(argv[++i]));
      } else {
        std::cerr << AppTexts::Usage << '\n';
        return false;
      }
    }
    ServiceAddress::BaseUrl();
    return true;
  } catch (const std::exception& error) {
    std::cerr << "melodeck: " << error.what() << '\n';
    return false;
  }
}

// The text library reads the font configuration on a thread of its own,
// started when this thread makes its first text layout. Started here, that
// runs beside the launch; otherwise the first text measured in the main loop
// waits for it (50-80 ms) while the first load waits for the main thread.
void StartFontSetUp() { const CoreGraphics::CGTextLayout layout; }

}  // namespace

void AppMain::RegisterClasses() {
  UIKit::UIApplication::RegisterClass<MyUIApp>("MyUIApp");
  UIKit::UIApplication::RegisterDelegateClass("AppDelegate", [] {
    AppDelegateOptions options;
    options.FirstFramePng = FirstFrameProbe::RequestedPath().string();
    return std::make_shared<AppDelegate>(std::move(options));
  });
}

int AppMain::Main(int argc, char** argv) {
  if (!ReadCommandLine(argc, argv)) return 2;
  Net::HttpClient::SetDefaultConnectionLimit(kConnectionsPerHost);
  StartFontSetUp();
  // The start-up measurement is always headless: no window to wait for.
  if (!FirstFrameProbe::RequestedPath().empty()) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  RegisterClasses();
  try {
    return UIKit::UIApplicationMain(argc, argv, "MyUIApp", "AppDelegate");
  } catch (const std::exception& error) {
    // A launch that cannot go on (an app root or a folder under it that
    // cannot be made) says why in one line rather than aborting.
    std::cerr << "melodeck: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace Melodeck
