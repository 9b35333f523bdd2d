#pragma once
// A row that asks for more content: its normal caption, or while loading
// (Animating) its loading caption next to a small spinning indicator. A tap
// in the normal state with handlers present switches to loading, then runs
// Tapped; taps while loading are ignored. Only the owner's
// SetAnimating(false) moves it back, and that write updates the visible
// cell at once. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/IElementSizing.h"

namespace TableDialog {

class LoadMoreElement : public Element, public IElementSizing {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.LoadMoreElement";
  // Content-view tags of the cell's indicator and label.
  static constexpr int kIndicatorTag = 1;
  static constexpr int kLabelTag = 2;
  // The label's font when none is set.
  static constexpr UIKit::CGFloat kDefaultFontSize = 16;

  using TapHandler = std::function<void(LoadMoreElement&)>;

  // No captions, font or colours.
  LoadMoreElement();
  // Bold system font of 16 and black text.
  LoadMoreElement(std::string normalCaption, std::string loadingCaption, TapHandler tapped);
  LoadMoreElement(std::string normalCaption, std::string loadingCaption, TapHandler tapped, UIKit::UIFontPtr font,
                  UIKit::UIColorPtr textColor);

  const UIKit::UIFontPtr& Font() const noexcept { return font_; }
  void SetFont(UIKit::UIFontPtr font) { font_ = std::move(font); }
  // Handlers take the element.
  EventHandlers<LoadMoreElement&>& Tapped() noexcept { return tapped_; }
  const std::string& NormalCaption() const noexcept { return normalCaption_; }
  void SetNormalCaption(std::string caption) { normalCaption_ = std::move(caption); }
  const std::string& LoadingCaption() const noexcept { return loadingCaption_; }
  void SetLoadingCaption(std::string caption) { loadingCaption_ = std::move(caption); }
  // Null: black text, no content background.
  const UIKit::UIColorPtr& TextColor() const noexcept { return textColor_; }
  void SetTextColor(UIKit::UIColorPtr color) { textColor_ = std::move(color); }
  const UIKit::UIColorPtr& BackgroundColor() const noexcept { return backgroundColor_; }
  void SetBackgroundColor(UIKit::UIColorPtr color) { backgroundColor_ = std::move(color); }
  // Unset: the measured caption plus 20.
  const std::optional<float>& Height() const noexcept { return height_; }
  void SetHeight(std::optional<float> height) noexcept { height_ = height; }
  UIKit::UITextAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(UIKit::UITextAlignment alignment) noexcept { alignment_ = alignment; }
  bool Animating() const noexcept { return animating_; }
  // A change updates the visible cell's label, indicator and frames; an
  // equal value changes nothing.
  void SetAnimating(bool animating);

  // One line of `text` in Font (bold 16 when none, as the cell draws it)
  // for the main screen's width, truncated at the tail.
  UIKit::CGSize ComputeSize(std::string_view text) const;
  // Places the indicator (when shown) left of the centred caption and the
  // label across the content view, 10 in from its edges.
  void Layout(UIKit::UITableViewCell& cell, UIKit::UIActivityIndicatorView* indicator, UIKit::UILabel& label) const;

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;

 private:
  const std::string& CurrentCaption() const noexcept { return animating_ ? loadingCaption_ : normalCaption_; }
  UIKit::UIFontPtr FontOrDefault() const;
  void ShowState(UIKit::UIActivityIndicatorView* indicator, UIKit::UILabel& label) const;

  UIKit::UIFontPtr font_;
  EventHandlers<LoadMoreElement&> tapped_;
  std::string normalCaption_;
  std::string loadingCaption_;
  UIKit::UIColorPtr textColor_;
  UIKit::UIColorPtr backgroundColor_;
  std::optional<float> height_;
  UIKit::UITextAlignment alignment_ = UIKit::UITextAlignment::Center;
  bool animating_ = false;
};

}  // namespace TableDialog
