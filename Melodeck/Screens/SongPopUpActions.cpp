/*
 * Helpers shared by the list screens for the song pop-up and what its buttons lead to.
 * OpenSongPopUp places a PopUpView over the outer navigation view or the window. PlaylistPickerFor
 * makes a picker that applies an edit to the chosen playlist. RemovalConfirmation builds the
 * confirm alert, and ReloadRebuiltLists reloads the root's lists named in a bitmask.
 */
#include "Melodeck/Screens/SongPopUpActions.h"

#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Screens/OuterNavigationHost.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {
namespace {

// The view the pop-up covers: the root controller's outer navigation view,
// or this screen's window when the program runs without one.
UIKit::UIView* PopUpHost(const UIKit::UIView& screenView) {
  // The cast fails when the root controller does not implement OuterNavigationHost, and the outer
  // controller may not exist yet; both cases fall back to the window.
  if (const auto root = std::dynamic_pointer_cast<OuterNavigationHost>(AppState::RootController())) {
    if (const auto& outer = root->OuterNavigation()) return outer->View().get();
  }
  return screenView.Window();
}

}  // namespace

void OpenSongPopUp(const UIKit::UIView& screenView, UIKit::CGPoint anchor, std::int32_t tabIndex, bool offline,
                   PopUpView::ActionHandler action, PopUpView::OfflineHandler offlineSwitched,
                   std::shared_ptr<PopUpView>& opened) {
  UIKit::UIView* host = PopUpHost(screenView);
  // With no host, nothing is shown and `opened` keeps its old value.
  if (!host) return;
  // The anchor is given in the screen view's coordinates and is converted into the host's, where
  // the pop-up is laid out.
  const UIKit::CGPoint at = screenView.ConvertPointToView(anchor, host);
  Foundation::Log(ScreenTexts::LogPopUpAnchor, at.X, ", ", at.Y);
  auto popUp = UIKit::MakeView<PopUpView>(host->Frame(), at.X, at.Y, tabIndex, offline);
  popUp->SetActionCallback(std::move(action));
  popUp->SetOfflineCallback(std::move(offlineSwitched));
  // The pop-up goes on the host's superview when there is one, so it covers the host instead of
  // sitting inside it.
  UIKit::UIView* window = host->Superview() ? host->Superview() : host;
  window->AddSubview(popUp);
  popUp->FadeIn();
  opened = std::move(popUp);
}

std::shared_ptr<PlaylistViewController> PlaylistPickerFor(BaseViewController::PlaylistEdit edit,
                                                          std::string_view failureText) {
  auto picker = std::make_shared<PlaylistViewController>(true);
  picker->SetPlaylistPicked([edit = std::move(edit), failureText](const std::shared_ptr<Playlist>& playlist) {
    const auto account = AppState::CurrentAccount();
    const auto done = [failureText](bool succeeded) {
      if (!succeeded) BaseViewController::ShowFailure(failureText);
    };
    // A missing account or playlist counts as a failure and shows failureText, just as a failed
    // edit does.
    if (!account || !playlist) return done(false);
    edit(*account, *playlist, done);
  });
  return picker;
}

void ReloadRebuiltLists(unsigned rebuilt) {
  const auto root = AppState::RootController();
  if (!root) return;
  // Each set bit reloads one list. For example, ArtistsList | SongsList reloads the artists and
  // the songs, and 0 reloads nothing.
  if (rebuilt & BaseViewController::ArtistsList) root->ReloadArtists();
  if (rebuilt & BaseViewController::AlbumsList) root->ReloadAlbums();
  if (rebuilt & BaseViewController::PlaylistsList) root->ReloadPlaylists();
  if (rebuilt & BaseViewController::GenresList) root->ReloadGenres();
  if (rebuilt & BaseViewController::SongsList) root->ReloadSongs();
}

std::shared_ptr<UIKit::UIAlertView> RemovalConfirmation(std::string_view confirmText, std::function<void()> confirmed) {
  auto alert = UIKit::MakeView<UIKit::UIAlertView>(std::string(ScreenTexts::RemoveTitle), std::string(confirmText),
                                                   std::string(ScreenTexts::AlertCancel),
                                                   std::vector<std::string>{std::string(ScreenTexts::RemoveConfirm)});
  alert->AddClickedHandler([confirmed = std::move(confirmed)](UIKit::UIAlertView&, int index) {
    // Only index 1, the Remove button, runs the action; the cancel button (index 0) does nothing.
    if (index == 1) confirmed();
  });
  return alert;
}

}  // namespace Melodeck
