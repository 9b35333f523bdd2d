#pragma once
// The root controller as the player screen and the song pop-up see it: the
// outer navigation controller, whose bar the player shows and hides and
// whose view the pop-up covers. The screens' root controller implements it;
// the others reach it through AppState::RootController() by a cast, so they
// need not know the root controller itself (which knows them). Main thread
// only.

#include <memory>

#include "Platform/UIKit/UINavigationController.h"

namespace Melodeck {

class OuterNavigationHost {
 public:
  virtual ~OuterNavigationHost() = default;

  // Null until the root controller has made it.
  virtual const std::shared_ptr<UIKit::UINavigationController>& OuterNavigation() const noexcept = 0;

 protected:
  OuterNavigationHost() = default;
  OuterNavigationHost(const OuterNavigationHost&) = default;
  OuterNavigationHost& operator=(const OuterNavigationHost&) = default;
};

}  // namespace Melodeck
