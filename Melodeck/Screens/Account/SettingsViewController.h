#pragma once
// The settings screen, opened from the list screens' settings button: the
// stored account name and password, which sign in again as SignInScreen
// describes (a success raises AccountChanged), and the switch that keeps
// every downloaded song offline, stored the moment it changes. Done closes
// the screen when the fields hold the stored account and password; other
// values sign in first, as Return in the password field does, and the
// screen closes only when that succeeds. Main thread only.

#include "Melodeck/Screens/Account/SignInScreen.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISwitch.h"
#include "TableDialog/EventHandlers.h"

namespace Melodeck {

class SettingsViewController : public SignInScreen {
 public:
  using AccountChangedEvent = TableDialog::EventHandlers<SettingsViewController&, const ApiEventArgs&>;

  SettingsViewController();

  // Raised after a successful sign-in, with the signed-in client.
  static AccountChangedEvent& AccountChanged();

  // The Done button: closes, or signs in first (see above).
  void Done();

  // Null until the view has loaded.
  const std::shared_ptr<UIKit::UILabel>& OptionLabel() const noexcept { return optionLabel_; }
  const std::shared_ptr<UIKit::UISwitch>& OptionSwitch() const noexcept { return optionSwitch_; }

 protected:
  std::string InitialAccountName() const override;
  std::string InitialPassword() const override;
  UIKit::CGFloat PasswordFieldWidth(UIKit::CGFloat) const override { return 300; }
  std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> ToolbarItems() override;
  void AddControls() override;
  void RaiseSignedIn(const ApiEventArgs& args) override;

 private:
  std::shared_ptr<UIKit::UILabel> optionLabel_;
  std::shared_ptr<UIKit::UISwitch> optionSwitch_;
};

}  // namespace Melodeck
