#pragma once
// A modal alert that shows the progress of background work: a title, a
// message that changes as the work goes on, and one button (the stop
// button of the background queue). Shown at once when made.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIAlertView.h"

namespace QuorvelsLib {

class ProgressAlert {
 public:
  // onButton runs when the user taps the button (the alert then closes).
  ProgressAlert(std::string title, std::function<void(ProgressAlert&)> onButton);
  ~ProgressAlert();
  ProgressAlert(const ProgressAlert&) = delete;
  ProgressAlert& operator=(const ProgressAlert&) = delete;

  // Shows text as the message and logs it.
  void SetMessage(std::string text);
  // Closes the alert (as by its button, animated) and lets it go.
  void Dismiss();

  // The platform alert; null once dismissed.
  const std::shared_ptr<UIKit::UIAlertView>& Alert() const noexcept { return alert_; }

 private:
  std::shared_ptr<ProgressAlert*> self_ = std::make_shared<ProgressAlert*>(this);
  std::shared_ptr<UIKit::UIAlertView> alert_;
};

}  // namespace QuorvelsLib
