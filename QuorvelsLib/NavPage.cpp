/*
 * Lays a page's icons out in a grid. LayoutIcons removes every subview, then gives each icon the
 * cell size and its top-left corner and adds it back, wrapping to a new row after every columns_
 * icons.
 */
#include "QuorvelsLib/NavPage.h"

namespace QuorvelsLib {

NavPage::NavPage(UIKit::ViewKey key, int columns, int rows) : UIView(key), columns_(columns), rows_(rows) {
  icons_.reserve(static_cast<std::size_t>(std::max(columns * rows, 0)));
}

void NavPage::LayoutIcons() {
  const auto subviews = Subviews();
  for (const auto& subview : subviews) subview->RemoveFromSuperview();
  if (columns_ < 1 || rows_ < 1) return;
  // For a width of 320, spacing 5 and 3 columns: (320 - 20) / 3 = 100.
  const UIKit::CGFloat width = (Bounds().Width() - spacing_ * (columns_ + 1)) / columns_;
  const UIKit::CGFloat height = (Bounds().Height() - 2 * spacing_) / rows_;
  UIKit::CGFloat x = spacing_, y = spacing_;
  int inRow = 0;
  for (const auto& icon : icons_) {
    if (inRow == columns_) {
      inRow = 0;
      x = spacing_;
      y += height + spacing_;
    }
    icon->SetPage(this);
    icon->SetWidth(width);
    icon->SetHeight(height);
    icon->Layout(x, y);
    if (icon->Superview() != this) AddSubview(icon);
    x += width + spacing_;
    ++inRow;
  }
}

}  // namespace QuorvelsLib
