#include "Melodeck/Screens/LibraryScreenFactory.h"

#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::SignIn() {
  Foundation::Log(ScreenTexts::LogScreenMissing, "sign-in");
  return nullptr;
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::Settings() {
  Foundation::Log(ScreenTexts::LogScreenMissing, "settings");
  return nullptr;
}

}  // namespace Melodeck
