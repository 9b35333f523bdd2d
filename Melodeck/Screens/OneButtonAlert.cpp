/*
 * Makes an alert with one button from the three texts, shows it at once and returns it so the
 * caller can keep it.
 */
#include "Melodeck/Screens/OneButtonAlert.h"

#include <string>

namespace Melodeck {

std::shared_ptr<UIKit::UIAlertView> ShowOneButtonAlert(std::string_view title, std::string_view message,
                                                       std::string_view button) {
  auto alert = UIKit::MakeView<UIKit::UIAlertView>(std::string(title), std::string(message), std::string(button));
  alert->Show();
  return alert;
}

}  // namespace Melodeck
