#pragma once
// The service's second sign-in step asked with a text-field alert: confirm
// answers the field's text, cancel answers none. Installed at start-up
// (MusicService::SetChallengePrompt), so every sign-in can ask, the
// stored-account sign-in too. Ask runs on the main thread.

#include <memory>

#include "Melodeck/Service/ChallengePrompt.h"
#include "Melodeck/Screens/Account/TextFieldAlertView.h"

namespace Melodeck {

class TextFieldChallengePrompt : public ChallengePrompt {
 public:
  void Ask(Answered answered) override;

  // The alert of the last question, kept while it is shown.
  const std::shared_ptr<TextFieldAlertView>& Alert() const noexcept { return alert_; }

 private:
  std::shared_ptr<TextFieldAlertView> alert_;
};

}  // namespace Melodeck
