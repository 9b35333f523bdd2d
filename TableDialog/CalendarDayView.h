#pragma once
// One day tile of a month grid: its day number and whether it belongs to
// the shown month, is today, is selected and is marked. Every setter
// redraws the tile. Its tag is the day number for days of the shown month.
// Main thread only.

#include <string>

#include "Platform/UIKit/UIView.h"

namespace TableDialog {

class CalendarDayView : public UIKit::UIView {
 public:
  CalendarDayView(UIKit::ViewKey key) : UIView(key) {}

  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text);
  // A day of the shown month (the others lead and trail it).
  bool Active() const noexcept { return active_; }
  void SetActive(bool active);
  bool Today() const noexcept { return today_; }
  void SetToday(bool today);
  bool Selected() const noexcept { return selected_; }
  void SetSelected(bool selected);
  bool Marked() const noexcept { return marked_; }
  void SetMarked(bool marked);

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  void Changed() { SetNeedsDisplay(); }

  std::string text_;
  bool active_ = false;
  bool today_ = false;
  bool selected_ = false;
  bool marked_ = false;
};

}  // namespace TableDialog
