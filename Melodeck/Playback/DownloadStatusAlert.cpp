/*
 * Wraps one UIKit status alert that has a cancel button. The constructor makes and shows it, and
 * SetMessage updates it. Dismiss lets it go, and after that SetMessage only logs.
 */
#include "Melodeck/Playback/DownloadStatusAlert.h"

#include <utility>

#include "Melodeck/Playback/PlaybackTexts.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {

DownloadStatusAlert::DownloadStatusAlert(std::string title, std::function<void()> cancelAction)
    : alert_(UIKit::MakeView<UIKit::UIAlertView>(std::move(title), std::string(PlaybackTexts::StatusStartingMessage),
                                                 std::string(PlaybackTexts::StatusCancelButton))) {
  // The action runs only for the cancel button's index and only when one was given, so a null
  // action is allowed.
  alert_->AddClickedHandler([action = std::move(cancelAction)](UIKit::UIAlertView& alert, int buttonIndex) {
    if (buttonIndex == alert.CancelButtonIndex() && action) action();
  });
  alert_->Show();
}

DownloadStatusAlert::~DownloadStatusAlert() = default;

void DownloadStatusAlert::SetMessage(std::string_view text) {
  Foundation::AssertMainThread();
  Foundation::Log("Download status: ", text);
  if (alert_) alert_->SetMessage(std::string(text));
}

void DownloadStatusAlert::Dismiss() {
  Foundation::AssertMainThread();
  if (!alert_) return;
  alert_->DismissWithClickedButtonIndex(0, true);
  alert_.reset();
}

}  // namespace Melodeck
