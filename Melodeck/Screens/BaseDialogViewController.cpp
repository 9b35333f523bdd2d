/*
 * Base for the dialog-style screens. It puts the now-playing button in the navigation bar on each
 * appearance and takes first responder after appearing so remote-control events reach it. Those
 * events map to play/pause, next and previous, and the screen keeps the last song pop-up it
 * opened.
 */
#include "Melodeck/Screens/BaseDialogViewController.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/NowPlayingButton.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SongPopUpActions.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {

BaseDialogViewController::BaseDialogViewController() : DialogViewController(nullptr, true) {}

BaseDialogViewController::~BaseDialogViewController() = default;

void BaseDialogViewController::ViewWillAppear(bool animated) {
  DialogViewController::ViewWillAppear(animated);
  NavigationItem()->SetRightBarButtonItem(NowPlayingButton());
}

void BaseDialogViewController::ViewDidAppear(bool animated) {
  DialogViewController::ViewDidAppear(animated);
  UIKit::UIApplication::SharedApplication().BeginReceivingRemoteControlEvents();
  // Being first responder is what routes remote-control events to RemoteControlReceivedWithEvent.
  BecomeFirstResponder();
}

void BaseDialogViewController::RemoteControlReceivedWithEvent(const UIKit::UIEvent& event) {
  // Every event is logged with its subtype as an int, before the type is checked.
  Foundation::Log(ScreenTexts::LogRemoteEvent, static_cast<int>(event.Subtype()));
  if (event.Type() != UIKit::UIEventType::RemoteControl) return;
  switch (event.Subtype()) {
    // Play, pause and toggle all go to the one toggle, AppState::PlayPause.
    case UIKit::UIEventSubtype::RemoteControlPlay:
    case UIKit::UIEventSubtype::RemoteControlPause:
    case UIKit::UIEventSubtype::RemoteControlTogglePlayPause:
      AppState::PlayPause();
      break;
    case UIKit::UIEventSubtype::RemoteControlNextTrack:
      AppState::Next();
      break;
    case UIKit::UIEventSubtype::RemoteControlPreviousTrack:
      AppState::Previous();
      break;
    // Other remote-control subtypes are ignored.
    default:
      break;
  }
}

void BaseDialogViewController::ShowSongPopUp(UIKit::CGPoint anchor, std::int32_t tabIndex, bool offline,
                                             PopUpView::ActionHandler action,
                                             PopUpView::OfflineHandler offlineSwitched) {
  // Only a pop-up that opened replaces popUp_; a null result keeps the earlier one.
  if (auto popUp = OpenSongPopUp(*View(), anchor, tabIndex, offline, std::move(action), std::move(offlineSwitched))) {
    popUp_ = std::move(popUp);
  }
}

}  // namespace Melodeck
