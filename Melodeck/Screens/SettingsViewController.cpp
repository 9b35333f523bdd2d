/*
 * A settings screen built on the sign-in screen. It shows the stored account, adds a switch for
 * the playback option, and puts a Done button in the navigation bar. Done only closes the screen
 * when the fields still match what is stored, and otherwise starts a sign-in. RaiseSignedIn passes
 * its arguments to the process-wide AccountChanged event.
 */
#include "Melodeck/Screens/SettingsViewController.h"

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/Service/TrimWhiteSpace.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIColor.h"

namespace Melodeck {

SettingsViewController::SettingsViewController() : SignInScreen(std::string(ScreenTexts::SettingsTitle)) {
  NavigationItem()->SetRightBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(
      std::string(ScreenTexts::SettingsDoneButton), UIKit::UIBarButtonItemStyle::Done,
      [this](UIKit::UIBarButtonItem&) { Done(); }));
}

void SettingsViewController::Done() {
  View();  // the fields exist from here on
  // Only the account name is trimmed; the password is compared as typed. Missing stored values
  // count as empty, so empty fields with nothing stored just close.
  const bool asStored = TrimWhiteSpace(EmailField()->Text()) == AppSettings::UserName().value_or("") &&
                        PasswordField()->Text() == AppSettings::Password().value_or("");
  if (asStored) {
    Close();
  } else {
    SignIn();
  }
}

SettingsViewController::AccountChangedEvent& SettingsViewController::AccountChanged() {
  // A function-local static, made on first call and shared by every settings screen for the
  // process's life.
  static AccountChangedEvent event;
  return event;
}

std::string SettingsViewController::InitialAccountName() const { return AppSettings::UserName().value_or(""); }

std::string SettingsViewController::InitialPassword() const { return AppSettings::Password().value_or(""); }

std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> SettingsViewController::ToolbarItems() {
  // The flexible space pushes the Done item to the right edge; it is the same button object as the
  // navigation bar's.
  return {std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIBarButtonSystemItem::FlexibleSpace),
          NavigationItem()->RightBarButtonItem()};
}

void SettingsViewController::AddControls() {
  const auto& view = View();
  // Fixed frames on one row at y 220: the label spans x 10 to 200, and the switch starts at 215.
  optionLabel_ = UIKit::MakeView<UIKit::UILabel>(UIKit::CGRect(10, 220, 190, 33));
  optionLabel_->SetBackgroundColor(UIKit::UIColor::ClearColor());
  optionLabel_->SetText(std::string(ScreenTexts::PlaybackOptionLabel));
  optionSwitch_ = UIKit::MakeView<UIKit::UISwitch>(UIKit::CGRect(215, 220, 100, 33));
  // Starts from the stored value. Each toggle then writes the setting at once, apart from Done.
  optionSwitch_->SetOn(AppSettings::PlaybackOption());
  optionSwitch_->AddTarget(UIKit::UIControlEventValueChanged,
                           [](UIKit::UIControl& control) {
                             // The cast holds because this target is registered only on
                             // optionSwitch_; the lambda captures nothing, so it keeps no
                             // reference to the screen.
                             AppSettings::SetPlaybackOption(static_cast<UIKit::UISwitch&>(control).On());
                           });
  view->AddSubview(optionLabel_);
  view->AddSubview(optionSwitch_);
}

void SettingsViewController::RaiseSignedIn(const ApiEventArgs& args) { AccountChanged().Raise(*this, args); }

}  // namespace Melodeck
