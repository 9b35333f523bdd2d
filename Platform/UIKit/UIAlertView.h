#pragma once
// Stands in for the platform's alert: a box with a title, a message and
// buttons, shown over the key window on a dimmed backdrop until a button
// ends it.
//
// A button tapped by the user (or TapButton, the same thing from a test)
// runs the clicked handlers with its index and then dismisses the alert;
// DismissWithClickedButtonIndex (the program's own dismissal) runs only the
// dismissed handlers, as the platform does. Every shown alert is recorded:
// VisibleAlerts lists those still up, ShownAlerts every one since the last
// ResetShownAlerts, so a headless test can read and answer them. Of the
// alerts up at once only the newest is on screen, as the platform stacks
// them: the one shown before it comes back when it goes.
//
// The box is sized to its content when shown and again at each content
// change (title, message, buttons) while shown, and laid out once per
// content change: a subclass may move its subviews after the base layout
// and they stay put (a text field alert adds its field and makes room for
// it this way).
// Main thread only; other threads post Show to the main queue.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIAlertView : public UIView {
 public:
  using Handler = std::function<void(UIAlertView& alert, int buttonIndex)>;
  static constexpr CGFloat kWidth = 284;

  UIAlertView(ViewKey key);
  UIAlertView(ViewKey key, std::string title, std::string message, std::optional<std::string> cancelButtonTitle = {},
              std::vector<std::string> otherButtonTitles = {});
  ~UIAlertView() override;

  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message);

  // Returns the new button's index.
  int AddButton(std::string title);
  int NumberOfButtons() const noexcept { return static_cast<int>(buttonTitles_.size()); }
  std::string ButtonTitle(int index) const;
  // -1 when there is none.
  int CancelButtonIndex() const noexcept { return cancelIndex_; }
  void SetCancelButtonIndex(int index) noexcept { cancelIndex_ = index; }
  int FirstOtherButtonIndex() const noexcept;
  // The buttons' views, by index.
  const std::vector<std::shared_ptr<UIButton>>& Buttons() const noexcept { return buttons_; }

  void AddClickedHandler(Handler handler) { clicked_.push_back(std::move(handler)); }
  void AddDismissedHandler(Handler handler) { dismissed_.push_back(std::move(handler)); }

  void Show();
  bool Visible() const noexcept { return visible_; }
  void DismissWithClickedButtonIndex(int index, bool animated);
  // What a tap on button `index` does.
  void TapButton(int index);

  static std::vector<std::shared_ptr<UIAlertView>> VisibleAlerts();
  static std::vector<std::shared_ptr<UIAlertView>> ShownAlerts();
  // Forgets the shown alerts and dismisses the visible ones (tests).
  static void ResetShownAlerts();

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;

 private:
  void ContentChanged();
  CGSize ContentSize() const;
  // Where the box is centred: its backdrop, else the key window, else the
  // screen.
  CGRect ShownArea() const;
  // Sizes the box to its content, centred in the shown area.
  void PlaceBox();
  // Hides the backdrops (with their boxes) of every visible alert but the
  // newest, and shows that one's.
  static void ShowOnlyNewest();

  std::string title_;
  std::string message_;
  std::vector<std::string> buttonTitles_;
  std::vector<std::shared_ptr<UIButton>> buttons_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> messageLabel_;
  std::weak_ptr<UIView> backdrop_;  // owned by the window
  int cancelIndex_ = -1;
  bool visible_ = false;
  bool contentLaidOut_ = false;
  std::vector<Handler> clicked_;
  std::vector<Handler> dismissed_;
};

}  // namespace UIKit
