#pragma once
// The standard pictures of a table cell: the plate a grouped cell stands
// on (rounded at its section's ends, in the cell's background colour or
// white, blue or grey while the cell is lit),
// and the disclosure chevron and check mark accessories. Used by
// UITableViewCell only. Main thread only.

#include "Platform/UIKit/UITableViewCell.h"

namespace UIKit {

class UITableViewCellPlate : public UIView {
 public:
  UITableViewCellPlate(ViewKey key);

  void SetLook(UITableViewCellPlacement placement, bool lit, UITableViewCellSelectionStyle style);
  // What fills the plate while the cell is not lit (a colour or a pattern);
  // null: white.
  void SetGround(UIColorPtr ground);
  void DrawRect(const CGRect& rect) override;

 private:
  UIColorPtr ground_;
  UITableViewCellPlacement placement_ = UITableViewCellPlacement::GroupedSingle;
  bool lit_ = false;
  UITableViewCellSelectionStyle style_ = UITableViewCellSelectionStyle::Blue;
};

class UITableViewCellAccessoryGlyph : public UIView {
 public:
  explicit UITableViewCellAccessoryGlyph(ViewKey key, UITableViewCellAccessoryType type);

  void SetLit(bool lit);
  void DrawRect(const CGRect& rect) override;

 private:
  UITableViewCellAccessoryType type_;
  bool lit_ = false;
};

// The selection fill: a blue or grey gradient over `rect`.
void DrawCellSelection(CoreGraphics::CGContext& context, const CGRect& rect, UITableViewCellSelectionStyle style);

}  // namespace UIKit
