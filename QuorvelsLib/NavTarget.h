#pragma once
// What a launcher icon opens: a plain view or a view controller, or
// nothing (an empty target).

#include <memory>
#include <variant>

#include "Platform/UIKit/UIViewController.h"

namespace QuorvelsLib {

using NavTarget = std::variant<std::monostate, std::shared_ptr<UIKit::UIView>, std::shared_ptr<UIKit::UIViewController>>;

// Whether `target` holds a view or a controller (a null pointer counts as none).
inline bool HasTarget(const NavTarget& target) noexcept {
  if (const auto* view = std::get_if<std::shared_ptr<UIKit::UIView>>(&target)) return *view != nullptr;
  if (const auto* controller = std::get_if<std::shared_ptr<UIKit::UIViewController>>(&target)) {
    return *controller != nullptr;
  }
  return false;
}

}  // namespace QuorvelsLib
