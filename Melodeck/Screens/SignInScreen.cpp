/*
 * Builds the sign-in form (background, toolbar, account and password fields) and runs one sign-in
 * at a time. Return in the account field moves to the password field. Return there, or a call to
 * SignIn, validates the two texts, shows a progress box and starts a SignInAttempt. Its outcome
 * reaches Finished, which either shows an error alert or closes the screen and raises the
 * signed-in event with the current account. Until then, signingIn_ and the disabled bar buttons
 * block a second attempt.
 */
#include "Melodeck/Screens/SignInScreen.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/OneButtonAlert.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"

namespace Melodeck {
namespace {

constexpr int kEmailKeyboard = 7;
constexpr UIKit::CGFloat kToolbarHeight = 40;

}  // namespace

SignInScreen::SignInScreen(std::string title) { SetTitle(std::move(title)); }

void SignInScreen::ViewDidLoad() {
  UIKit::UIViewController::ViewDidLoad();
  const auto& view = View();
  const UIKit::CGFloat width = view->Bounds().Size.Width;
  auto background =
      UIKit::MakeView<UIKit::UIImageView>(UIKit::UIImage::FromBundle(ScreenTexts::AccountBackgroundImage));
  view->AddSubview(background);

  // The toolbar spans the full view width at the top, and its items come from ToolbarItems.
  toolbar_ = UIKit::MakeView<UIKit::UIToolbar>(UIKit::CGRect(0, 0, width, kToolbarHeight));
  toolbar_->SetBarStyle(UIKit::UIBarStyle::Black);
  toolbar_->SetItems(ToolbarItems());
  view->AddSubview(toolbar_);

  emailField_ = MakeField({10, 120, 300, 33}, ScreenTexts::EmailPlaceholder, InitialAccountName());
  emailField_->SetKeyboardType(kEmailKeyboard);
  emailField_->SetReturnKeyType(UIKit::UIReturnKeyType::Next);
  // The password field's width is derived from the view width, while the account field keeps a
  // fixed 300 points.
  passwordField_ = MakeField({10, 170, PasswordFieldWidth(width), 33}, ScreenTexts::PasswordPlaceholder,
                             InitialPassword());
  passwordField_->SetSecureTextEntry(true);
  passwordField_->SetReturnKeyType(UIKit::UIReturnKeyType::Done);

  // The fields live as long as the view; their handlers must not keep the
  // screen alive, so they hold it weakly.
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  emailField_->SetShouldReturn([weakSelf](UIKit::UITextField&) {
    if (const auto self = std::static_pointer_cast<SignInScreen>(weakSelf.lock())) {
      self->passwordField_->BecomeFirstResponder();
    }
    return true;
  });
  passwordField_->SetShouldReturn([weakSelf](UIKit::UITextField& field) {
    field.ResignFirstResponder();
    if (const auto self = std::static_pointer_cast<SignInScreen>(weakSelf.lock())) self->SignIn();
    return true;
  });
  view->AddSubview(emailField_);
  view->AddSubview(passwordField_);
  AddControls();
}

std::shared_ptr<UIKit::UITextField> SignInScreen::MakeField(const UIKit::CGRect& frame, std::string_view placeholder,
                                                            std::string text) {
  auto field = UIKit::MakeView<UIKit::UITextField>(frame);
  field->SetBorderStyle(UIKit::UITextBorderStyle::RoundedRect);
  field->SetAutocapitalizationType(UIKit::UITextAutocapitalizationType::None);
  field->SetAutocorrectionType(UIKit::UITextAutocorrectionType::No);
  field->SetPlaceholder(std::string(placeholder));
  field->SetText(std::move(text));
  return field;
}

void SignInScreen::SignIn() {
  // A call while an attempt is running does nothing, so a double tap starts only one attempt.
  if (signingIn_) return;
  View();  // the fields exist from here on
  passwordField_->ResignFirstResponder();
  auto credentials = SignInAttempt::Validate(emailField_->Text(), passwordField_->Text());
  // Validate yields nothing when a field is unusable. The attempt is then not started, and the
  // alert is kept in alert_.
  if (!credentials) {
    alert_ = ShowOneButtonAlert(ScreenTexts::MissingFieldsTitle, ScreenTexts::MissingFieldsMessage);
    return;
  }
  signingIn_ = true;
  SetBarButtonsEnabled(false);
  hud_ = UIKit::MakeView<QuorvelsLib::LumoProgressHUD>();
  hud_->SetTitleText(std::string(ScreenTexts::SigningInHud));
  hud_->Show(true);

  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  const auto hud = hud_;
  const bool started = SignInAttempt::Start(std::move(*credentials), [weakSelf, hud](const SignInAttempt::Outcome& outcome) {
    // The box goes whether or not the screen is still there.
    hud->Hide(true);
    if (const auto self = std::static_pointer_cast<SignInScreen>(weakSelf.lock())) self->Finished(outcome);
  });
  // When Start refuses, the box is hidden at once without animation. Finished then reports the
  // fixed failure text, which also clears signingIn_ and re-enables the buttons.
  if (!started) {
    hud->Hide(false);
    Finished({false, std::string(ScreenTexts::SignInFailedMessage)});
  }
}

void SignInScreen::Finished(const SignInAttempt::Outcome& outcome) {
  // The flag and the buttons are reset before either branch, so a failed attempt can be retried.
  signingIn_ = false;
  SetBarButtonsEnabled(true);
  if (!outcome.SignedIn) {
    ShowSignInError(outcome.Error);
    return;
  }
  // The screen may be released by its dismissal: keep it for the event.
  const auto keep = shared_from_this();
  // The screen is dismissed before the signed-in event is raised with the account that AppState
  // now reports.
  Close();
  RaiseSignedIn(ApiEventArgs(AppState::CurrentAccount()));
}

void SignInScreen::ShowSignInError(std::string_view text) {
  const std::string_view fixed = ScreenTexts::ServiceUnreachableMessage;
  // A text that starts with the unreachable message is cut to it. For example, "Cannot reach the
  // service. host:80 timed out" is shown as "Cannot reach the service."; any other text is shown
  // whole.
  alert_ = ShowOneButtonAlert(ScreenTexts::SignInErrorTitle, text.starts_with(fixed) ? fixed : text);
}

void SignInScreen::SetBarButtonsEnabled(bool enabled) {
  const auto& item = NavigationItem();
  // Either bar item may be absent, and only the items present are switched.
  if (const auto& left = item->LeftBarButtonItem()) left->SetEnabled(enabled);
  if (const auto& right = item->RightBarButtonItem()) right->SetEnabled(enabled);
}

void SignInScreen::Close() { DismissModalViewControllerAnimated(true); }

}  // namespace Melodeck
