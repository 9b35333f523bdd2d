/*
 * Shared behaviour of the pushed song-list screens. Each appearance puts the player button in the
 * navigation bar, starts remote-control delivery and makes the screen first responder. Incoming
 * remote events are logged and handed to the play controls. The song pop-up is opened through
 * OpenSongPopUp, which keeps the opened one in popUp_.
 */
#include "Melodeck/Screens/Lists/BaseDialogViewController.h"

#include "Melodeck/Screens/Player/NowPlayingButton.h"
#include "Melodeck/Screens/Player/PlayControls.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SongPopUpActions.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {

// No root yet (the subclass sets it); true turns pushing on.
BaseDialogViewController::BaseDialogViewController() : DialogViewController(nullptr, true) {}

BaseDialogViewController::~BaseDialogViewController() = default;

void BaseDialogViewController::ViewWillAppear(bool animated) {
  DialogViewController::ViewWillAppear(animated);
  // Set again at every appearance, so the button follows whether a song is current.
  NavigationItem()->SetRightBarButtonItem(NowPlayingButton());
}

void BaseDialogViewController::ViewDidAppear(bool animated) {
  DialogViewController::ViewDidAppear(animated);
  UIKit::UIApplication::SharedApplication().BeginReceivingRemoteControlEvents();
  // Remote events go to the first responder; CanBecomeFirstResponder returns true so this
  // succeeds.
  BecomeFirstResponder();
}

void BaseDialogViewController::RemoteControlReceivedWithEvent(const UIKit::UIEvent& event) {
  Foundation::Log(ScreenTexts::LogRemoteEvent, static_cast<int>(event.Subtype()));
  PlayControls::Queue().RunRemoteEvent(event);
}

void BaseDialogViewController::ShowSongPopUp(UIKit::CGPoint anchor, std::int32_t tabIndex, bool offline,
                                             PopUpView::ActionHandler action,
                                             PopUpView::OfflineHandler offlineSwitched) {
  // popUp_ is passed in so the newly opened pop-up replaces the kept one.
  OpenSongPopUp(*View(), anchor, tabIndex, offline, std::move(action), std::move(offlineSwitched), popUp_);
}

}  // namespace Melodeck
