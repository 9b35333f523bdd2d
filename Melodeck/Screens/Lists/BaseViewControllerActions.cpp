// The list-screen base's song pop-up: where it opens, and the actions
// several screens share (add to a picked playlist, confirmed removal, an
// edit's reloads and failure alert). Main thread only.

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Shared/OneButtonAlert.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SongPopUpActions.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"

namespace Melodeck {

UIKit::CGPoint BaseViewController::PopUpAnchorForRow(UIKit::NSIndexPath path) {
  const auto& table = TableView();
  const UIKit::CGRect row = table->RectForRowAtIndexPath(path);
  const UIKit::CGPoint inTable(row.Size.Width - 50, row.Origin.Y + row.Size.Height / 2);
  return table->ConvertPointToView(inTable, View().get());
}

void BaseViewController::ShowPopUp(UIKit::CGPoint anchor, bool offline, PopUpView::ActionHandler action,
                                   PopUpView::OfflineHandler offlineSwitched) {
  OpenSongPopUp(*View(), anchor, TabIndex(), offline, std::move(action), std::move(offlineSwitched), popUp_);
}

void BaseViewController::ShowFailure(std::string_view text) { ShowOneButtonAlert(ScreenTexts::FailureTitle, text); }

void BaseViewController::PickPlaylistFor(PlaylistEdit edit, std::string_view failureText) {
  PushOrPresent(PlaylistPickerFor(std::move(edit), failureText));
}

void BaseViewController::ConfirmRemoval(std::string_view confirmText, Edit remove, std::string_view failureText,
                                        unsigned rebuilt) {
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  RemovalConfirmation(confirmText, [weakSelf, remove = std::move(remove), failureText, rebuilt] {
    if (const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock())) {
      self->RunEdit(remove, failureText, rebuilt);
    }
  })->Show();
}

void BaseViewController::RunEdit(Edit edit, std::string_view failureText, unsigned rebuilt) {
  const auto account = AppState::CurrentAccount();
  if (!account) return ShowFailure(failureText);
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  edit(*account, [weakSelf, failureText, rebuilt](bool succeeded) {
    if (!succeeded) return ShowFailure(failureText);
    if (const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock())) self->ReloadAfterEdit(rebuilt);
  });
}

// The edit has rebuilt the caches without reloading any screen; the row is
// never deleted by hand, so the table always agrees with its source.
void BaseViewController::ReloadAfterEdit(unsigned rebuilt) {
  ReloadRebuiltLists(rebuilt);
  ReloadTable();
}

}  // namespace Melodeck
