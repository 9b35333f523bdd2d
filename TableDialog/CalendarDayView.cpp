/*
 * Paints a day tile as a state-chosen background picture, the day text centred in bold over it,
 * and a small dot for marked days. Each setter stores its state and asks for a redraw.
 */
#include "TableDialog/CalendarDayView.h"

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "TableDialog/CalendarImages.h"

namespace TableDialog {

void CalendarDayView::SetText(std::string text) {
  text_ = std::move(text);
  Changed();
}
void CalendarDayView::SetActive(bool active) {
  active_ = active;
  Changed();
}
void CalendarDayView::SetToday(bool today) {
  today_ = today;
  Changed();
}
void CalendarDayView::SetSelected(bool selected) {
  selected_ = selected;
  Changed();
}
void CalendarDayView::SetMarked(bool marked) {
  marked_ = marked;
  Changed();
}

void CalendarDayView::DrawRect(const UIKit::CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  // With no current drawing context, nothing is painted.
  if (!context) return;
  // The first state that applies decides the picture and the text colour.
  CalendarTile tile = CalendarTile::Normal;
  CoreGraphics::CGColor text{0.275, 0.341, 0.412, 1};
  if (!active_) {
    text = {0.576, 0.608, 0.647, 1};
  } else if (today_ || selected_) {
    // Today and selected together get their own picture. An inactive day keeps the normal picture
    // even when it is today or selected.
    tile = today_ && selected_ ? CalendarTile::TodaySelected : today_ ? CalendarTile::Today : CalendarTile::Selected;
    text = {1, 1, 1, 1};
  }
  CalendarImages::Tile(tile)->Draw(UIKit::CGPoint{0, 0});
  context->SetFillColor(text);
  const UIKit::CGRect bounds = Bounds();
  // The text box is 8 points wider and 16 shorter than the bounds: 47 by 45 bounds at (0, 0) give
  // a 55 by 29 box from (-4, 8).
  const UIKit::CGRect area(bounds.X() - 4, bounds.Y() + 8, bounds.Width() + 8, bounds.Height() - 16);
  UIKit::DrawInRect(text_, area, *UIKit::UIFont::BoldSystemFontOfSize(22), UIKit::UILineBreakMode::WordWrap,
                    UIKit::UITextAlignment::Center);
  if (marked_) {
    if (selected_ || today_)
      context->SetRGBFillColor(1, 1, 1, 1);
    else if (!active_)
      context->SetRGBFillColor(0.667, 0.667, 0.667, 1);
    else
      context->SetRGBFillColor(0.294, 0.361, 0.435, 1);
    context->SetLineWidth(0);
    // A 4-point dot centred across the tile, its top 35 points down.
    context->FillEllipseInRect({bounds.Width() / 2 - 2, 35, 4, 4});
  }
}

}  // namespace TableDialog
