#pragma once
// An abstract row that draws itself whole: a subclass answers its height
// from the table's bounds and draws into the cell's one view. Rows share
// cells by the element's reuse identifier; a reused cell keeps its view and
// points it at the row it now serves. Main thread only.

#include <memory>
#include <string>

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "TableDialog/Element.h"
#include "TableDialog/IElementSizing.h"

namespace TableDialog {

class OwnerDrawnElement : public Element, public IElementSizing {
 public:
  class OwnerDrawnCellView;
  class OwnerDrawnCell;

  OwnerDrawnElement(UIKit::UITableViewCellStyle style, std::string reuseIdentifier);

  const std::string& CellReuseIdentifier() const noexcept { return cellReuseIdentifier_; }
  void SetCellReuseIdentifier(std::string identifier) { cellReuseIdentifier_ = std::move(identifier); }
  UIKit::UITableViewCellStyle Style() const noexcept { return style_; }
  void SetStyle(UIKit::UITableViewCellStyle style) noexcept { style_ = style; }

  // The row's height for a table of these bounds.
  virtual float Height(const UIKit::CGRect& bounds) = 0;
  // Draws the row over `bounds` of `view` into `context`.
  virtual void Draw(const UIKit::CGRect& bounds, CoreGraphics::CGContext& context, UIKit::UIView& view) = 0;

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;

 private:
  std::string cellReuseIdentifier_;
  UIKit::UITableViewCellStyle style_;
};

// Draws its element over the whole content view. Holds the element weakly:
// the tree owns its rows, and a cell can outlive the row it last showed.
class OwnerDrawnElement::OwnerDrawnCellView : public UIKit::UIView {
 public:
  explicit OwnerDrawnCellView(UIKit::ViewKey key, const std::shared_ptr<OwnerDrawnElement>& element)
      : UIView(key), element_(element) {}

  std::shared_ptr<OwnerDrawnElement> Element() const { return element_.lock(); }
  void SetElement(const std::shared_ptr<OwnerDrawnElement>& element) { element_ = element; }
  // Asks for a redraw.
  void Update() { SetNeedsDisplay(); }

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  std::weak_ptr<OwnerDrawnElement> element_;
};

// A cell with one OwnerDrawnCellView over its content view, made once.
class OwnerDrawnElement::OwnerDrawnCell : public UIKit::UITableViewCell {
 public:
  OwnerDrawnCell(UIKit::ViewKey key, const std::shared_ptr<OwnerDrawnElement>& element,
                 UIKit::UITableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<OwnerDrawnCellView>& View() const noexcept { return view_; }
  std::shared_ptr<OwnerDrawnElement> Element() const { return view_ ? view_->Element() : nullptr; }
  // Points the view at `element` (making the view the first time).
  void SetElement(const std::shared_ptr<OwnerDrawnElement>& element);
  // Asks the cell and its view for a redraw.
  void Update();

  void LayoutSubviews() override;

 private:
  std::shared_ptr<OwnerDrawnCellView> view_;
};

}  // namespace TableDialog
