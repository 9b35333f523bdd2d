/*
 * A function-local static makes one main screen, built on first call.
 */
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {

UIScreen& UIScreen::MainScreen() {
  static UIScreen screen;
  return screen;
}

}  // namespace UIKit
