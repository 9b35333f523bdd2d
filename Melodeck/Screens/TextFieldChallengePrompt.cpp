/*
 * Shows a non-secure alert titled with the challenge text. Its dismissal handler reports nullopt
 * for the cancel button and the field's text for any other button, then the field takes focus.
 */
#include "Melodeck/Screens/TextFieldChallengePrompt.h"

#include "Melodeck/Screens/ScreenTexts.h"

namespace Melodeck {

void TextFieldChallengePrompt::Ask(Answered answered) {
  alert_ = UIKit::MakeView<TextFieldAlertView>(false, std::string(ScreenTexts::ChallengeTitle), std::string());
  alert_->AddDismissedHandler([answered = std::move(answered)](UIKit::UIAlertView& alert, int buttonIndex) {
    const auto& self = static_cast<TextFieldAlertView&>(alert);
    if (buttonIndex == alert.CancelButtonIndex()) {
      answered(std::nullopt);
    } else {
      answered(self.EnteredText());
    }
  });
  alert_->Show();
  alert_->Field()->BecomeFirstResponder();
}

}  // namespace Melodeck
