#pragma once
// Stands in for the platform's table cell: one row of a table, with a
// content view holding an image view and a text label (and, in the styles
// that have one, a detail label), an accessory at the right (a standard
// one by type, or a view of the caller's), a selection look, optional
// background views and a reuse identifier for the table's pool.
//
// Styles lay the labels out as the platform's: Default (one bold line),
// Value1 (text left, detail right in blue-grey), Value2 (a small blue label
// in a left column, the detail after it), Subtitle (text over a grey
// detail). A subclass overrides LayoutSubviews, calls this one first, then
// places its own views. The detail-disclosure accessory is a button whose
// tap the table reports to its delegate; the other standard accessories
// only draw.
//
// Highlighted (while a finger is on the row) and selected cells draw the
// selection colour (none, blue or grey) and light their labels. The table
// tells the cell where it sits (plain, or its place in a grouped section)
// before showing it: plain cells draw a separator line along their bottom,
// grouped ones a plate rounded at the section's ends, filled with the
// cell's background colour (white by default) while the cell itself paints
// no square ground behind it. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
// Where the table shows a cell.
enum class UITableViewCellPlacement { Plain, GroupedSingle, GroupedTop, GroupedMiddle, GroupedBottom };

class UITableViewCellPlate;

class UITableViewCell : public UIView {
 public:
  UITableViewCell(ViewKey key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~UITableViewCell() override;

  UITableViewCellStyle Style() const noexcept { return style_; }
  const std::string& ReuseIdentifier() const noexcept { return reuseIdentifier_; }

  const std::shared_ptr<UIView>& ContentView() const noexcept { return contentView_; }
  const std::shared_ptr<UILabel>& TextLabel() const noexcept { return textLabel_; }
  // Null in the Default style.
  const std::shared_ptr<UILabel>& DetailTextLabel() const noexcept { return detailTextLabel_; }
  const std::shared_ptr<UIImageView>& ImageView() const noexcept { return imageView_; }

  UITableViewCellAccessoryType AccessoryType() const noexcept { return accessoryType_; }
  void SetAccessoryType(UITableViewCellAccessoryType type);
  // Shown instead of the accessory type's when set.
  const std::shared_ptr<UIView>& AccessoryView() const noexcept { return accessoryView_; }
  void SetAccessoryView(std::shared_ptr<UIView> view);
  UITableViewCellSelectionStyle SelectionStyle() const noexcept { return selectionStyle_; }
  void SetSelectionStyle(UITableViewCellSelectionStyle style);
  // Behind the content; the selected one replaces it while highlighted or
  // selected.
  const std::shared_ptr<UIView>& BackgroundView() const noexcept { return backgroundView_; }
  void SetBackgroundView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& SelectedBackgroundView() const noexcept { return selectedBackgroundView_; }
  void SetSelectedBackgroundView(std::shared_ptr<UIView> view);

  bool Selected() const noexcept { return selected_; }
  // The animated forms change at once.
  virtual void SetSelected(bool selected, bool animated = false);
  bool Highlighted() const noexcept { return highlighted_; }
  virtual void SetHighlighted(bool highlighted, bool animated = false);

  // The table calls it before handing the cell out again; the base clears
  // the selection and highlight.
  virtual void PrepareForReuse();

  // For the table.
  void SetPlacement(UITableViewCellPlacement placement);
  UITableViewCellPlacement Placement() const noexcept { return placement_; }
  void SetAccessoryTapHandler(std::function<void(UITableViewCell&)> handler) { accessoryTapped_ = std::move(handler); }

  // Grouped: the colour of the plate, not of a square behind it.
  void SetBackgroundColor(UIColorPtr color) override;

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;

 private:
  // Puts the background colour where the placement shows it: on the plate
  // when grouped, on the cell's own layer when plain.
  void ShowGround();
  void UpdateAccessory();
  void UpdateLook();
  // The view standing at the right now, or null.
  UIView* CurrentAccessory() const noexcept;
  bool Lit() const noexcept { return (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None; }

  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
  std::shared_ptr<UIView> accessoryView_;
  std::shared_ptr<UIView> standardAccessory_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Blue;
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> selectedBackgroundView_;
  std::shared_ptr<UITableViewCellPlate> plate_;
  UITableViewCellPlacement placement_ = UITableViewCellPlacement::Plain;
  bool selected_ = false;
  bool highlighted_ = false;
  std::function<void(UITableViewCell&)> accessoryTapped_;
};

}  // namespace UIKit
