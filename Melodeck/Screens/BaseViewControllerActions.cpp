// The list-screen base's song pop-up: where it opens, and the actions
// several screens share (add to a picked playlist, confirmed removal, an
// edit's reloads and failure alert). Main thread only.

#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Screens/BaseViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/iPhoneBaseViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {
namespace {

// The view the pop-up covers: the root controller's outer navigation view,
// or this screen's window when the program runs without one.
UIKit::UIView* PopUpHost(const UIKit::UIView& screenView) {
  // The cast fails when there is no root controller or it is of another kind, and a root without
  // an outer navigation controller also falls back to the screen's window; if that is null as
  // well, ShowPopUp returns without showing anything.
  if (const auto root = std::dynamic_pointer_cast<iPhoneBaseViewController>(AppState::RootController())) {
    if (const auto& outer = root->OuterNavigation()) return outer->View().get();
  }
  return screenView.Window();
}

}  // namespace

UIKit::CGPoint BaseViewController::PopUpAnchorForRow(UIKit::NSIndexPath path) {
  const auto& table = TableView();
  const UIKit::CGRect row = table->RectForRowAtIndexPath(path);
  // The anchor sits 50 points in from the row's right edge at its vertical middle: a row at y 88,
  // 44 high, in a 320-wide table gives (270, 110) in table coordinates, which are then converted
  // into this screen's view.
  const UIKit::CGPoint inTable(row.Size.Width - 50, row.Origin.Y + row.Size.Height / 2);
  return table->ConvertPointToView(inTable, View().get());
}

void BaseViewController::ShowPopUp(UIKit::CGPoint anchor, bool offline, PopUpView::ActionHandler action,
                                   PopUpView::OfflineHandler offlineSwitched) {
  UIKit::UIView* host = PopUpHost(*View());
  if (!host) return;
  // The anchor arrives in the screen view's coordinates and is converted into the host's, because
  // the pop-up is built with the host's frame.
  const UIKit::CGPoint at = View()->ConvertPointToView(anchor, host);
  Foundation::Log(ScreenTexts::LogPopUpAnchor, at.X, ", ", at.Y);
  // Each call builds a new PopUpView, and popUp_ holds the latest one.
  popUp_ = std::make_shared<PopUpView>(host->Frame(), at.X, at.Y, TabIndex(), offline);
  popUp_->SetActionCallback(std::move(action));
  popUp_->SetOfflineCallback(std::move(offlineSwitched));
  // The pop-up is added to the host's parent when there is one, so it lies over the host;
  // otherwise it goes into the host itself.
  UIKit::UIView* window = host->Superview() ? host->Superview() : host;
  window->AddSubview(popUp_);
  popUp_->FadeIn();
}

// Needs no screen, so callbacks that hold none can call it after the screen is gone; it shows a
// one-button alert with FailureTitle as its title and `text` as its message.
void BaseViewController::ShowFailure(std::string_view text) {
  auto alert = std::make_shared<UIKit::UIAlertView>(std::string(ScreenTexts::FailureTitle), std::string(text),
                                                    std::string(ScreenTexts::FailureButton));
  alert->Show();
}

void BaseViewController::PickPlaylistFor(PlaylistEdit edit, std::string_view failureText) {
  auto picker = std::make_shared<PlaylistViewController>(true);
  // failureText is kept as a view, so it must point at text that outlives the picker and the
  // edit's completion.
  picker->SetPlaylistPicked([edit = std::move(edit), failureText](const std::shared_ptr<Playlist>& playlist) {
    const auto account = AppState::CurrentAccount();
    const auto done = [failureText](bool succeeded) {
      if (!succeeded) ShowFailure(failureText);
    };
    // A missing account or playlist shows the failure alert straight away, and the edit is not
    // called.
    if (!account || !playlist) return done(false);
    // The edit gets `done` as its completion; only a false result shows an alert, and success
    // reloads nothing here.
    edit(*account, *playlist, done);
  });
  PushOrPresent(std::move(picker));
}

void BaseViewController::ConfirmRemoval(std::string_view confirmText, Edit remove, std::string_view failureText,
                                        unsigned rebuilt) {
  auto alert = std::make_shared<UIKit::UIAlertView>(std::string(ScreenTexts::RemoveTitle), std::string(confirmText),
                                                    std::string(ScreenTexts::AlertCancel),
                                                    std::vector<std::string>{std::string(ScreenTexts::RemoveConfirm)});
  // Held weakly, so an alert answered after the screen is gone does nothing and does not keep the
  // screen alive.
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  alert->AddClickedHandler([weakSelf, remove = std::move(remove), failureText, rebuilt](UIKit::UIAlertView&, int index) {
    const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock());
    // Index 0 is the cancel button and 1 is the only other button, RemoveConfirm, so only a
    // confirmation runs the edit.
    if (self && index == 1) self->RunEdit(remove, failureText, rebuilt);
  });
  alert->Show();
}

void BaseViewController::RunEdit(Edit edit, std::string_view failureText, unsigned rebuilt) {
  const auto account = AppState::CurrentAccount();
  // Without an account the edit never runs, and the failure alert shows at once.
  if (!account) return ShowFailure(failureText);
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  edit(*account, [weakSelf, failureText, rebuilt](bool succeeded) {
    // The failure alert shows even if the screen has closed; the reload needs a live screen.
    if (!succeeded) return ShowFailure(failureText);
    if (const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock())) self->ReloadAfterEdit(rebuilt);
  });
}

// The edit has rebuilt the caches without reloading any screen; the row is
// never deleted by hand, so the table always agrees with its source.
void BaseViewController::ReloadAfterEdit(unsigned rebuilt) {
  // `rebuilt` is a set of list flags: ArtistsList | SongsList reloads only the artists and songs
  // tabs. With no root controller, no tab reloads, but this screen's table still does.
  if (const auto root = AppState::RootController()) {
    if (rebuilt & ArtistsList) root->ReloadArtists();
    if (rebuilt & AlbumsList) root->ReloadAlbums();
    if (rebuilt & PlaylistsList) root->ReloadPlaylists();
    if (rebuilt & GenresList) root->ReloadGenres();
    if (rebuilt & SongsList) root->ReloadSongs();
  }
  ReloadTable();
  // A running search is filtered again with its current text, so the filtered rows reflect the
  // rebuilt data.
  if (Source().IsSearching()) FilterSearch(SearchDelegate().SearchText());
}

}  // namespace Melodeck
