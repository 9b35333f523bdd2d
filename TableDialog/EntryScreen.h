#pragma once
// A full-screen editor for a long text: a text view over the screen, above
// the space the keyboard takes, focused when the screen appears. When the
// screen goes away its text is stored and OnEdit raised. With MaxLength
// set, a change is accepted only when the text it leaves has at most
// MaxLength characters (deleting is always possible; a paste that would
// run past the limit is refused whole).
//
// The text view sits in a plain container that the navigation controller
// sizes, so the keyboard space is taken once from that size at each
// appearance and rotation. Main thread only.

#include <memory>
#include <string>

#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIViewController.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class EntryScreen : public UIKit::UIViewController {
 public:
  // Room left for the keyboard below the text, by orientation.
  static constexpr float KeyboardPortrait = 216;
  static constexpr float KeyboardLandscape = 162;

  explicit EntryScreen(std::string text);

  // The text as the screen last stored it (at construction, SetText and
  // disappearing).
  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text);
  // 0: no limit.
  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int maxLength) noexcept { maxLength_ = maxLength; }
  EventHandlers<>& OnEdit() noexcept { return onEdit_; }
  // Made by LoadView.
  const std::shared_ptr<UIKit::UITextView>& TextView() const noexcept { return textView_; }

  // Whether replacing `length` bytes at `location` of the current text
  // with `replacement` keeps within MaxLength.
  bool ShouldChangeTextInRange(std::size_t location, std::size_t length, std::string_view replacement) const;

  void LoadView() override;
  void ViewDidAppear(bool animated) override;
  void ViewDidDisappear(bool animated) override;
  // Turns with the device, so the keyboard's room follows the orientation.
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation) override { return true; }
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;

 private:
  class TextDelegate;

  // The text view's frame: the container less the keyboard's room.
  void FitTextView();

  std::string text_;
  std::shared_ptr<UIKit::UITextView> textView_;
  std::shared_ptr<TextDelegate> delegate_;
  EventHandlers<> onEdit_;
  int maxLength_ = 0;
};

}  // namespace TableDialog
