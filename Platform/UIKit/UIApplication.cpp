#include "Platform/UIKit/UIApplication.h"

namespace UIKit {

UIApplication& UIApplication::SharedApplication() noexcept {
  struct ProcessApplication final : UIApplication {};
  static ProcessApplication application;
  return application;
}

}  // namespace UIKit
