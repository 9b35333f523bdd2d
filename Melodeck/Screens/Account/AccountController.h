#pragma once
// The sign-in screen: presented by the first list screen while no account
// name is stored. Cancel closes it; the sign-in button (or the password
// field's return) signs in as SignInScreen describes, and a success raises
// SignedIn. Main thread only.

#include "Melodeck/Screens/Account/SignInScreen.h"
#include "TableDialog/EventHandlers.h"

namespace Melodeck {

class AccountController : public SignInScreen {
 public:
  using SignedInEvent = TableDialog::EventHandlers<AccountController&, const ApiEventArgs&>;

  AccountController();

  // Raised after a successful sign-in, with the signed-in client.
  static SignedInEvent& SignedIn();

  // Cancel: closes the screen, animated.
  void CancelClicked();

 protected:
  UIKit::CGFloat PasswordFieldWidth(UIKit::CGFloat viewWidth) const override { return viewWidth - 20; }
  std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> ToolbarItems() override;
  void RaiseSignedIn(const ApiEventArgs& args) override;
};

}  // namespace Melodeck
