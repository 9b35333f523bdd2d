#pragma once
// The pieces of the song pop-up that the list screens and the song-list
// screens share: opening the pop-up over the outer navigation view, the
// playlist picker of "Add to playlist" and the removal confirmation.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Lists/PlaylistViewController.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {

// Opens the pop-up with `tabIndex`'s buttons over the root controller's outer
// navigation view (or `screenView`'s window without one), growing from
// `anchor` in `screenView`, and keeps it in `opened` (a screen's last
// pop-up); nothing opens and `opened` stays as it was when `screenView` is in
// no window. The anchor is logged.
void OpenSongPopUp(const UIKit::UIView& screenView, UIKit::CGPoint anchor, std::int32_t tabIndex, bool offline,
                   PopUpView::ActionHandler action, PopUpView::OfflineHandler offlineSwitched,
                   std::shared_ptr<PopUpView>& opened);

// A playlist picker (for the caller to push) whose picked playlist goes to
// `edit` on the current account; a failure (or no account) shows
// `failureText`, success shows nothing.
std::shared_ptr<PlaylistViewController> PlaylistPickerFor(BaseViewController::PlaylistEdit edit,
                                                          std::string_view failureText);

// Reloads, through the root controller, the list screens of `rebuilt`
// (BaseViewController::List flags): a library edit rebuilds the caches it
// touches without reloading any screen.
void ReloadRebuiltLists(unsigned rebuilt);

// The removal question `confirmText` (cancel first); `confirmed` runs on the
// confirming button. Shown by the caller.
std::shared_ptr<UIKit::UIAlertView> RemovalConfirmation(std::string_view confirmText, std::function<void()> confirmed);

}  // namespace Melodeck
