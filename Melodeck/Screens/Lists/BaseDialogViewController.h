#pragma once
// The base of the song-list screens pushed from the list screens: a table
// dialog with pushing on that shows the player button at the right while a
// song is current (checked at every appearance), takes the remote-control
// events while shown (it becomes first responder when it appears) and turns
// them into play commands. It opens the song pop-up for its rows and keeps
// the one opened last.
//
// Life cycle: made with std::make_shared by the screen factory and pushed
// onto a tab's navigation controller; released when popped. A subclass
// constructor sets the root. Main thread only.

#include <cstdint>
#include <memory>

#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Platform/UIKit/UIEvent.h"
#include "TableDialog/DialogViewController.h"

namespace Melodeck {

class BaseDialogViewController : public TableDialog::DialogViewController {
 public:
  ~BaseDialogViewController() override;

  bool CanBecomeFirstResponder() const override { return true; }
  void ViewWillAppear(bool animated) override;
  void ViewDidAppear(bool animated) override;
  // Remote-control events (logged): play, pause and toggle run PlayPause,
  // next and previous track Next and Previous; stop and every other event
  // change nothing.
  void RemoteControlReceivedWithEvent(const UIKit::UIEvent& event) override;

  // Opens the song pop-up with `tabIndex`'s buttons over the outer
  // navigation view, growing from `anchor` (in this screen's view).
  void ShowSongPopUp(UIKit::CGPoint anchor, std::int32_t tabIndex, bool offline, PopUpView::ActionHandler action,
                     PopUpView::OfflineHandler offlineSwitched);
  // The pop-up opened last (kept).
  const std::shared_ptr<PopUpView>& PopUp() const noexcept { return popUp_; }

 protected:
  // No root yet; pushing on.
  BaseDialogViewController();

 private:
  std::shared_ptr<PopUpView> popUp_;
};

}  // namespace Melodeck
