#pragma once
// One page of launcher icons, laid out in a grid of columns and rows.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UIView.h"
#include "QuorvelsLib/NavIcon.h"

namespace QuorvelsLib {

class NavLauncher;

class NavPage : public UIKit::UIView {
 public:
  NavPage(UIKit::ViewKey key, int columns, int rows);

  std::vector<std::shared_ptr<NavIcon>>& Icons() noexcept { return icons_; }
  int Columns() const noexcept { return columns_; }
  void SetColumns(int columns) noexcept { columns_ = columns; }
  int Rows() const noexcept { return rows_; }
  void SetRows(int rows) noexcept { rows_ = rows; }
  UIKit::CGFloat Spacing() const noexcept { return spacing_; }
  void SetSpacing(UIKit::CGFloat spacing) noexcept { spacing_ = spacing; }
  // The launcher showing this page (a plain back-pointer it sets).
  NavLauncher* Launcher() const noexcept { return launcher_; }
  void SetLauncher(NavLauncher* launcher) noexcept { launcher_ = launcher; }

  // Lays the icons out row by row from (spacing, spacing). Icons are as
  // high as (height - 2 spacing) / rows, so the last row reaches past the
  // bottom edge by the spacings between rows.
  void LayoutIcons();

 private:
  std::vector<std::shared_ptr<NavIcon>> icons_;
  int columns_;
  int rows_;
  UIKit::CGFloat spacing_ = 5;
  NavLauncher* launcher_ = nullptr;
};

}  // namespace QuorvelsLib
