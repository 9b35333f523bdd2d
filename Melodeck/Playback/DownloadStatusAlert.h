#pragma once
// The download queue's status alert: the song being downloaded, with a
// button that stops the downloads. Shown at once when made; it goes when its
// button is tapped or Dismiss is called.
//
// Main thread only (it is a UIKit alert). The cancel action runs on the main
// thread, from the button's tap, before the alert goes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace UIKit {
class UIAlertView;
}

namespace Melodeck {

class DownloadStatusAlert {
 public:
  DownloadStatusAlert(std::string title, std::function<void()> cancelAction);
  ~DownloadStatusAlert();
  DownloadStatusAlert(const DownloadStatusAlert&) = delete;
  DownloadStatusAlert& operator=(const DownloadStatusAlert&) = delete;

  // Shows `text` as the message, and writes it to the log.
  void SetMessage(std::string_view text);
  // Dismisses the alert with button 0, animated, and lets it go; later
  // calls do nothing.
  void Dismiss();

  // The alert while it is held; null after Dismiss.
  const std::shared_ptr<UIKit::UIAlertView>& Alert() const noexcept { return alert_; }

 private:
  std::shared_ptr<UIKit::UIAlertView> alert_;
};

}  // namespace Melodeck
