/*
 * Shows a platform alert as soon as the object is made and holds the alert until Dismiss or
 * destruction. The button handler holds only a weak reference to a shared pointer to this object.
 * The destructor drops that pointer, so a tap arriving afterwards does nothing.
 */
#include "QuorvelsLib/ProgressAlert.h"

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "QuorvelsLib/BackgroundQueueTexts.h"

namespace QuorvelsLib {

ProgressAlert::ProgressAlert(std::string title, std::function<void(ProgressAlert&)> onButton)
    : alert_(UIKit::MakeView<UIKit::UIAlertView>(std::move(title), BackgroundQueueTexts::AlertMessage,
                                                 std::string(BackgroundQueueTexts::StopButton))) {
  // The platform alert may outlive this object (the alert registry keeps
  // it): the handler reaches this object only while it exists.
  alert_->AddClickedHandler([self = std::weak_ptr<ProgressAlert*>(self_), onButton = std::move(onButton)](
                                UIKit::UIAlertView&, int) {
    if (auto alive = self.lock(); alive && onButton) onButton(**alive);
  });
  alert_->Show();
}

ProgressAlert::~ProgressAlert() {
  // Dropped before dismissing, so from here on no button handler can reach this object.
  self_.reset();
  Dismiss();
}

void ProgressAlert::SetMessage(std::string text) {
  Foundation::AssertMainThread();
  Foundation::Log(text);
  if (alert_) alert_->SetMessage(std::move(text));
}

void ProgressAlert::Dismiss() {
  Foundation::AssertMainThread();
  if (!alert_) return;
  // Moved out before dismissing, so Alert() is already null and a second Dismiss returns at once.
  std::shared_ptr<UIKit::UIAlertView> alert = std::move(alert_);
  alert->DismissWithClickedButtonIndex(0, true);
}

}  // namespace QuorvelsLib
