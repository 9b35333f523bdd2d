#pragma once
// What the sign-in screen (AccountController) and the settings screen
// (SettingsViewController) share: the background picture, a toolbar along
// the top (a modal screen has no navigation bar, so the navigation item's
// buttons are shown there), the account-name and password fields, the
// sign-in behind a progress box, and the alerts.
//
// Sign-in: the values are checked first (an empty one: the validation alert
// and no request); while the attempt runs the navigation item's buttons are
// disabled, a second start is ignored and the HUD covers the screen; the
// attempt runs off the main thread (SignInAttempt) and its outcome is posted
// back to the screen held weakly: a screen that is gone by then is left
// alone. Success dismisses the screen, then raises the subclass's event.
//
// Life cycle: made with std::make_shared, presented modally, released when
// dismissed. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Screens/Account/ApiEventArgs.h"
#include "Melodeck/Screens/Account/SignInAttempt.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIToolbar.h"
#include "Platform/UIKit/UIViewController.h"
#include "QuorvelsLib/LumoProgressHUD.h"

namespace Melodeck {

class SignInScreen : public UIKit::UIViewController {
 public:
  // Null until the view has loaded.
  const std::shared_ptr<UIKit::UITextField>& EmailField() const noexcept { return emailField_; }
  const std::shared_ptr<UIKit::UITextField>& PasswordField() const noexcept { return passwordField_; }
  const std::shared_ptr<UIKit::UIToolbar>& Toolbar() const noexcept { return toolbar_; }
  // The progress box of the last attempt, and the last alert shown.
  const std::shared_ptr<QuorvelsLib::LumoProgressHUD>& Hud() const noexcept { return hud_; }
  const std::shared_ptr<UIKit::UIAlertView>& Alert() const noexcept { return alert_; }
  // An attempt is running.
  bool SigningIn() const noexcept { return signingIn_; }

  void ViewDidLoad() override;

  // The sign-in flow (see above).
  void SignIn();
  // The error alert: `text`, or the fixed unreachable-service text alone for
  // a text that begins with it.
  void ShowSignInError(std::string_view text);

 protected:
  explicit SignInScreen(std::string title);

  // The values the fields start with.
  virtual std::string InitialAccountName() const { return {}; }
  virtual std::string InitialPassword() const { return {}; }
  // The password field's width in a view of `viewWidth`.
  virtual UIKit::CGFloat PasswordFieldWidth(UIKit::CGFloat viewWidth) const = 0;
  // The toolbar's items, left to right.
  virtual std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> ToolbarItems() = 0;
  // Adds the screen's own controls once the shared ones are in.
  virtual void AddControls() {}
  // Raises the screen's event, after a successful sign-in has closed it.
  virtual void RaiseSignedIn(const ApiEventArgs& args) = 0;

  // Dismisses this modal screen, animated.
  void Close();

 private:
  std::shared_ptr<UIKit::UITextField> MakeField(const UIKit::CGRect& frame, std::string_view placeholder,
                                                std::string text);
  void Finished(const SignInAttempt::Outcome& outcome);
  void SetBarButtonsEnabled(bool enabled);

  std::shared_ptr<UIKit::UITextField> emailField_;
  std::shared_ptr<UIKit::UITextField> passwordField_;
  std::shared_ptr<UIKit::UIToolbar> toolbar_;
  std::shared_ptr<QuorvelsLib::LumoProgressHUD> hud_;
  std::shared_ptr<UIKit::UIAlertView> alert_;
  bool signingIn_ = false;
};

}  // namespace Melodeck
