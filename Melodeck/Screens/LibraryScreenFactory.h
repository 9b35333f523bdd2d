#pragma once
// The screens the list screens open that are not part of them: the sign-in
// and settings screens and the song lists of one artist, album, genre or
// playlist. They are not built yet: each maker logs one line and answers
// null, and the caller then opens nothing. Main thread only.

#include <memory>

#include "Platform/UIKit/UIViewController.h"

namespace Melodeck {

class LibraryScreenFactory {
 public:
  LibraryScreenFactory() = delete;

  static std::shared_ptr<UIKit::UIViewController> SignIn();
  static std::shared_ptr<UIKit::UIViewController> Settings();
};

}  // namespace Melodeck
