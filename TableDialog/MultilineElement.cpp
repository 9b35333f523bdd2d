/*
 * Wraps a string row's value onto many lines. GetHeight measures the wrapped text in one fixed
 * font and width, GetCell sets the detail label to wrap the same way, and Selected may open an
 * EntryScreen whose edits come back through its OnEdit handler.
 */
#include "TableDialog/MultilineElement.h"

#include <algorithm>
#include <limits>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UINavigationController.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

namespace {

const UIKit::UIFontPtr& MeasuringFont() {
  static const UIKit::UIFontPtr font = UIKit::UIFont::FromName(MultilineElement::kFontName, MultilineElement::kFontSize);
  return font;
}

UIKit::CGSize Wrapped(std::string_view text, UIKit::CGFloat width) {
  return UIKit::SizeWithFont(text, *MeasuringFont(), {width, std::numeric_limits<UIKit::CGFloat>::max()});
}

}  // namespace

std::shared_ptr<UIKit::UITableViewCell> MultilineElement::GetCell(DialogViewController& dialog,
                                                                  UIKit::UITableView& tableView) {
  auto cell = StringElement::GetCell(dialog, tableView);
  if (const auto& detail = cell->DetailTextLabel()) {
    detail->SetLineBreakMode(UIKit::UILineBreakMode::WordWrap);
    detail->SetLines(0);
    detail->SetTextAlignment(UIKit::UITextAlignment::Left);
  }
  return cell;
}

UIKit::CGFloat MultilineElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) {
  // The caption takes its own width plus 10, and the value wraps in what is left of 280. A caption
  // 60 wide leaves 210; a value 42 high then gives 52, and anything under 40 high gives the
  // minimum 50. A missing caption or value is measured as empty.
  const UIKit::CGFloat captionColumn = Wrapped(Caption().value_or(std::string()), kTextWidth).Width + 10;
  const UIKit::CGFloat valueHeight = Wrapped(Value().value_or(std::string()), kTextWidth - captionColumn).Height;
  return std::max(valueHeight + 10, kMinHeight);
}

void MultilineElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView,
                                UIKit::NSIndexPath path) {
  if (editable_) {
    if (auto* navigation = dialog.NavigationController()) {
      editor_ = std::make_shared<EntryScreen>(Value().value_or(std::string()));
      editor_->SetMaxLength(maxLength_);
      editor_->SetTitle(Caption().value_or(std::string()));
      // Held weakly because the handler lives in the editor that this element owns through
      // editor_. The element must already be held by a shared_ptr for shared_from_this.
      std::weak_ptr<MultilineElement> self = std::static_pointer_cast<MultilineElement>(shared_from_this());
      editor_->OnEdit().Add([self] {
        const auto element = self.lock();
        // Reads the element's current editor_, and does nothing once the element is gone.
        if (!element || !element->editor_) return;
        element->SetValue(element->editor_->Text());
        element->changed_.Raise();
        element->ReloadRow();
      });
      navigation->PushViewController(editor_, true);
    } else {
      Foundation::Log("MultilineElement: no navigation controller to show the editor of '", Caption().value_or(""),
                      "'");
    }
  }
  // Runs whether or not an editor was opened.
  StringElement::Selected(dialog, tableView, path);
}

}  // namespace TableDialog
