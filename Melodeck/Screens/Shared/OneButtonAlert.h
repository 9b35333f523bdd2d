#pragma once
// The alert with one button that only closes it: failures, refused
// sign-ins, missing fields, an unusable database. Main thread.

#include <memory>
#include <string_view>

#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {

// Shows `title` and `message` with the one button `button`; the alert is
// returned for a screen that keeps it (the shown alert lives on without).
std::shared_ptr<UIKit::UIAlertView> ShowOneButtonAlert(std::string_view title, std::string_view message,
                                                       std::string_view button = ScreenTexts::FailureButton);

}  // namespace Melodeck
