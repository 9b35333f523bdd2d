#pragma once
// The action pop-up a list screen opens from a row's accessory button: a
// transparent overlay over the whole outer navigation view with a rounded
// black bubble in its centre holding a column of glossy buttons and an
// available-offline row with a switch. Which rows show depends on the
// opening screen's tab index (Rows). The bubble grows out of the anchor
// point when it opens and shrinks back into it when it closes.
//
// The pop-up does not act by itself: a button reports its index to
// ActionCallback and then closes the pop-up; the switch reports its new
// value to OfflineCallback and leaves it open. A tap on the overlay outside
// the buttons closes it, also while it is still opening (it then stays
// closed). After the close animation it is no longer in the view tree.
//
// Life cycle: made with std::make_shared, one per accessory tap; the view
// tree owns it while shown. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/UIKit/UIImageView.h"
#include "QuorvelsLib/TapableView.h"

namespace Melodeck {

class PopUpView : public QuorvelsLib::TapableView {
 public:
  // Button indices, as ActionCallback reports them.
  enum Action : int { Play = 0, PlayNext = 1, AddToPlaylist = 2, NewPlaylist = 3, Remove = 4 };
  // One row of the bubble: a button (its Action) or the offline switch.
  enum class Row { PlayButton, PlayNextButton, AddToPlaylistButton, NewPlaylistButton, OfflineSwitch, RemoveButton };
  enum class Phase { Closed, Opening, Open, Closing };

  using ActionHandler = std::function<void(int index)>;
  using OfflineHandler = std::function<void(bool on)>;

  static constexpr UIKit::CGFloat kBubbleWidth = 200;
  static constexpr UIKit::CGFloat kRowHeight = 50;
  static constexpr UIKit::CGFloat kRowSpacing = 10;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr UIKit::CGFloat kSmallScale = 0.1;

  class MiniPopUp;

  // The rows a screen with `tabIndex` shows, top to bottom: 0 and 1 play,
  // add, offline, remove; 2 play, offline, remove; 3 play, add, offline;
  // 4 play next, add, new playlist, offline, remove; any other none.
  static std::vector<Row> RowsFor(std::int32_t tabIndex);
  // The bubble's height for `tabIndex`: 10 + 60 per row, except that an
  // unknown tab keeps the four-row height (an empty bubble, 250 high).
  static UIKit::CGFloat BubbleHeightFor(std::int32_t tabIndex);

  // `anchorX`, `anchorY`: where the bubble grows from and shrinks to, in
  // the overlay's coordinates; `offline`: the switch's first value.
  PopUpView(UIKit::ViewKey key, const UIKit::CGRect& frame, UIKit::CGFloat anchorX, UIKit::CGFloat anchorY,
            std::int32_t tabIndex, bool offline);
  ~PopUpView() override;

  std::int32_t TabIndex() const noexcept { return tabIndex_; }
  bool Offline() const noexcept { return offline_; }
  UIKit::CGFloat AnchorX() const noexcept { return anchorX_; }
  UIKit::CGFloat AnchorY() const noexcept { return anchorY_; }
  Phase CurrentPhase() const noexcept { return phase_; }
  const std::shared_ptr<MiniPopUp>& Bubble() const noexcept { return bubble_; }
  const std::shared_ptr<UIKit::UIImageView>& Snapshot() const noexcept { return snapshot_; }

  const ActionHandler& ActionCallback() const noexcept { return actionCallback_; }
  void SetActionCallback(ActionHandler handler) { actionCallback_ = std::move(handler); }
  const OfflineHandler& OfflineCallback() const noexcept { return offlineCallback_; }
  void SetOfflineCallback(OfflineHandler handler) { offlineCallback_ = std::move(handler); }

  // The bubble's frame inside the overlay: centred, kBubbleWidth wide.
  UIKit::CGRect BubbleFrame() const;

  // Opens from the anchor (the overlay must be in a window's tree first);
  // closes into it. FadeIn opens only a closed pop-up and FadeOut closes
  // only one that is opening or open, so a second FadeIn before the pop-up
  // has closed, or a second FadeOut before it has opened again, does nothing.
  void FadeIn();
  void FadeOut();

  // What the bubble's buttons and switch report (the bubble calls these).
  void ButtonPressed(int index);
  void SwitchChanged(bool on);

  void LayoutSubviews() override;

 private:
  // Opens an animation block of kFadeSeconds with this overlay as delegate.
  void BeginFade(std::string_view animationId, UIKit::UIViewAnimationCurve curve,
                 void (PopUpView::*didStop)(const std::string&, bool));
  void FadeInDidFinish(const std::string& animationId, bool finished);
  void FadeOutDidFinish(const std::string& animationId, bool finished);
  // A picture of the bubble as it looks now, for the two animations.
  std::shared_ptr<UIKit::UIImageView> TakeSnapshot() const;
  UIKit::CGRect AnchorRect() const { return UIKit::CGRect(anchorX_, anchorY_, 0, 0); }

  std::shared_ptr<MiniPopUp> bubble_;
  std::shared_ptr<UIKit::UIImageView> snapshot_;
  ActionHandler actionCallback_;
  OfflineHandler offlineCallback_;
  UIKit::CGFloat anchorX_;
  UIKit::CGFloat anchorY_;
  std::int32_t tabIndex_;
  bool offline_;
  Phase phase_ = Phase::Closed;
};

}  // namespace Melodeck
