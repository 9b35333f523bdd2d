/*
 * Sets up the sign-in screen's bar buttons: Cancel closes the screen and the Done-styled button
 * signs in. The toolbar shows the same two items with a flexible space between them. Each success
 * is raised on one event shared by every instance.
 */
#include "Melodeck/Screens/Account/AccountController.h"

#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {

AccountController::AccountController() : SignInScreen(std::string(ScreenTexts::AccountTitle)) {
  const auto& item = NavigationItem();
  item->SetLeftBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(
      UIKit::UIBarButtonSystemItem::Cancel, [this](UIKit::UIBarButtonItem&) { CancelClicked(); }));
  item->SetRightBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(
      std::string(ScreenTexts::AccountSignInButton), UIKit::UIBarButtonItemStyle::Done,
      [this](UIKit::UIBarButtonItem&) { SignIn(); }));
}

AccountController::SignedInEvent& AccountController::SignedIn() {
  // A function-local static, created on first use and shared by all AccountController objects.
  static SignedInEvent event;
  return event;
}

void AccountController::CancelClicked() { Close(); }

std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> AccountController::ToolbarItems() {
  const auto& item = NavigationItem();
  return {item->LeftBarButtonItem(), std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIBarButtonSystemItem::FlexibleSpace),
          item->RightBarButtonItem()};
}

void AccountController::RaiseSignedIn(const ApiEventArgs& args) { SignedIn().Raise(*this, args); }

}  // namespace Melodeck
