/*
 * Implements a row with a caption and a text field. The field is made once, on the first GetCell,
 * sized from the widest entry caption in the section. The field is then moved into each cell that
 * shows the row. Handlers on the field copy its text back into value_, move focus to the section's
 * next entry on return, and select the row when editing begins. Focus requested before the field
 * exists is remembered in becomeResponderOnCell_, and GetCell honors it.
 */
#include "TableDialog/EntryElement.h"

#include <algorithm>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/Section.h"
#include "TableDialog/TextMatch.h"

namespace TableDialog {

namespace {

// The caption font of every entry row.
const UIKit::UIFontPtr& CaptionFont() {
  // The font is made once and shared by every entry row.
  static const UIKit::UIFontPtr font = UIKit::UIFont::BoldSystemFontOfSize(17);
  return font;
}

// The entry fields are laid out for the phone's portrait width; they keep
// their right margin when the row grows (flexible left margin and width).
constexpr UIKit::CGFloat kScreenWidth = 320;
constexpr UIKit::CGFloat kRightMargin = 15;
// The gap between the widest caption and the field.
constexpr UIKit::CGFloat kCaptionGap = 25;

}  // namespace

EntryElement::EntryElement(std::optional<std::string> caption, std::optional<std::string> placeholder,
                           std::optional<std::string> value, bool isPassword)
    : Element(std::move(caption)), value_(std::move(value)), placeholder_(std::move(placeholder)),
      isPassword_(isPassword) {}

void EntryElement::SetValue(std::optional<std::string> value) {
  value_ = std::move(value);
  // A null value shows in the field as an empty string.
  if (entry_) entry_->SetText(value_.value_or(std::string()));
}

void EntryElement::SetTextAlignment(UIKit::UITextAlignment alignment) {
  textAlignment_ = alignment;
  if (entry_) entry_->SetTextAlignment(alignment);
}

void EntryElement::SetKeyboardType(int type) {
  keyboardType_ = type;
  if (entry_) entry_->SetKeyboardType(type);
}

void EntryElement::FetchValue() {
  if (!entry_) return;
  // SetValue also writes the text back to the field before listeners of changed_ run.
  SetValue(entry_->Text());
  changed_.Raise();
}

void EntryElement::BecomeFirstResponder(bool animated) {
  // The flag is set first, so when the row has no field yet, the next GetCell focuses it. A
  // detached row returns with the flag still set.
  becomeResponderOnCell_ = true;
  const auto table = GetContainerTableView();
  const auto path = IndexPath();
  if (!table || !path) return;
  table->ScrollToRowAtIndexPath(*path, UIKit::UITableViewScrollPosition::Middle, animated);
  if (entry_) {
    entry_->BecomeFirstResponder();
    becomeResponderOnCell_ = false;
  }
}

void EntryElement::ResignFirstResponder(bool animated) {
  // This clears any pending focus request, even when the row is detached.
  becomeResponderOnCell_ = false;
  const auto table = GetContainerTableView();
  const auto path = IndexPath();
  if (!table || !path) return;
  table->ScrollToRowAtIndexPath(*path, UIKit::UITableViewScrollPosition::Middle, animated);
  if (entry_) entry_->ResignFirstResponder();
}

void EntryElement::Unfocus() {
  if (entry_) entry_->ResignFirstResponder();
}

// Measures each entry caption in the section, including this row's own, with the bold 17-point
// font. The widest, capped at kMaxCaptionWidth and plus a gap of 25, becomes the field's left
// edge, and the section stores that alignment.
UIKit::CGSize EntryElement::ComputeEntryPosition(UIKit::UITableView&, UIKit::UITableViewCell&) {
  const auto section = std::dynamic_pointer_cast<Section>(Parent());
  UIKit::CGSize widest{-1, -1};
  if (section) {
    for (const auto& element : *section) {
      if (!dynamic_cast<const EntryElement*>(element.get())) continue;
      const auto size = UIKit::SizeWithFont(element->Caption().value_or(std::string()), *CaptionFont());
      if (size.Width > widest.Width) widest = size;
    }
  }
  const UIKit::CGSize position{std::min(widest.Width, kMaxCaptionWidth) + kCaptionGap, widest.Height};
  if (section) section->SetEntryAlignment(position);
  return position;
}

std::shared_ptr<EntryElement> EntryElement::NextEntry() const {
  const auto section = std::dynamic_pointer_cast<Section>(Parent());
  // The search stays within this row's section; entries in later sections are never reached.
  if (!section) return nullptr;
  const auto& rows = section->Elements();
  auto it = std::find_if(rows.begin(), rows.end(), [this](const auto& row) { return row.get() == this; });
  if (it == rows.end()) return nullptr;
  for (++it; it != rows.end(); ++it) {
    if (auto entry = std::dynamic_pointer_cast<EntryElement>(*it)) return entry;
  }
  return nullptr;
}

std::shared_ptr<UIKit::UITextField> EntryElement::CreateTextField(const UIKit::CGRect& frame) {
  return UIKit::MakeView<UIKit::UITextField>(frame);
}

void EntryElement::MakeEntry(DialogViewController& dialog, UIKit::UITableView& tableView,
                             UIKit::UITableViewCell& cell) {
  const auto size = ComputeEntryPosition(tableView, cell);
  const auto content = cell.ContentView()->Bounds();
  // The field is centered vertically and stops 15 short of the 320 width. For example, a left edge
  // of 105, caption height 21 and content height 44 give y = 10.5 and width 200.
  entry_ = CreateTextField(UIKit::CGRect{size.Width, (content.Height() - size.Height) / 2 - 1,
                                         kScreenWidth - size.Width - kRightMargin, size.Height});
  entry_->SetTag(kFieldTag);
  entry_->SetPlaceholder(placeholder_.value_or(std::string()));
  entry_->SetSecureTextEntry(isPassword_);
  entry_->SetText(value_.value_or(std::string()));
  entry_->SetTextAlignment(textAlignment_);
  entry_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleWidth);

  // The handlers capture weak pointers, so they keep none of the element, the table or the
  // controller alive. Each handler returns early once its target is gone.
  std::weak_ptr<EntryElement> self = std::static_pointer_cast<EntryElement>(shared_from_this());
  std::weak_ptr<UIKit::UITableView> table = std::static_pointer_cast<UIKit::UITableView>(tableView.shared_from_this());
  std::weak_ptr<DialogViewController> controller =
      std::static_pointer_cast<DialogViewController>(dialog.shared_from_this());

  // The field sends editing changed while typing; the value is taken once
  // the edit is done.
  entry_->AddTarget(UIKit::UIControlEventValueChanged | UIKit::UIControlEventEditingDidEnd,
                    [self](UIKit::UIControl&) {
                      if (auto element = self.lock()) element->FetchValue();
                    });
  // Any return handler already on the field still runs first.
  auto previous = entry_->ShouldReturn();
  entry_->SetShouldReturn([self, previous](UIKit::UITextField& field) {
    if (previous) previous(field);
    const auto element = self.lock();
    if (!element) return true;
    // Return moves focus to the next entry in the section, if that entry has a field; on the last
    // entry it dismisses the keyboard.
    if (const auto next = element->NextEntry()) {
      if (next->entry_) next->entry_->BecomeFirstResponder();
    } else {
      field.ResignFirstResponder();
    }
    return true;
  });
  entry_->AddTarget(UIKit::UIControlEventEditingDidBegin, [self, table, controller](UIKit::UIControl& sender) {
    const auto element = self.lock();
    if (!element) return;
    // The return key reads Next when another entry follows in the section.
    static_cast<UIKit::UITextField&>(sender).SetReturnKeyType(element->NextEntry() ? UIKit::UIReturnKeyType::Next
                                                                                   : UIKit::UIReturnKeyType::Default);
    const auto tableView = table.lock();
    const auto dialogController = controller.lock();
    const auto path = element->IndexPath();
    if (!tableView || !dialogController || !path) return;
    // Beginning to edit deselects any other selected row through the controller, then selects this
    // row and reports it as selected.
    if (const auto selected = tableView->IndexPathForSelectedRow(); selected && *selected != *path) {
      dialogController->Deselected(*selected);
    }
    tableView->SelectRowAtIndexPath(*path, true, UIKit::UITableViewScrollPosition::None);
    dialogController->Selected(*path);
  });
}

void EntryElement::FocusWhenShown() {
  becomeResponderOnCell_ = false;
  // Focus is tried at once. If that fails, it is retried on the main run loop, once the table has
  // taken the cell.
  if (entry_->BecomeFirstResponder()) return;
  // The cell goes into the table after GetCell answers.
  std::weak_ptr<EntryElement> self = std::static_pointer_cast<EntryElement>(shared_from_this());
  Foundation::NSRunLoop::Main().InvokeAsync([self] {
    if (auto element = self.lock(); element && element->entry_) element->entry_->BecomeFirstResponder();
  });
}

std::shared_ptr<UIKit::UITableViewCell> EntryElement::GetCell(DialogViewController& dialog,
                                                              UIKit::UITableView& tableView) {
  // A reused cell may still hold another entry's field, so any view tagged kFieldTag is removed
  // first.
  auto cell = tableView.DequeueReusableCellWithIdentifier(CellKey());
  if (!cell) {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(CellKey()));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::None);
  } else {
    RemoveTag(*cell, kFieldTag);
  }
  // After the first call the field is reused, so its frame keeps the alignment computed then. The
  // keyboard type and autocorrection are reapplied on every call.
  if (!entry_) MakeEntry(dialog, tableView, *cell);
  entry_->SetKeyboardType(keyboardType_);
  entry_->SetAutocorrectionType(autoCorrect_ ? UIKit::UITextAutocorrectionType::Yes
                                             : UIKit::UITextAutocorrectionType::No);
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  cell->ContentView()->AddSubview(entry_);
  if (becomeResponderOnCell_) FocusWhenShown();
  return cell;
}

bool EntryElement::Matches(std::string_view text) const {
  // A password is never searched.
  if (!isPassword_ && value_ && ContainsIgnoringCase(*value_, text)) return true;
  return Element::Matches(text);
}

void EntryElement::Deselected(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {
  if (entry_) entry_->ResignFirstResponder();
}

void EntryElement::Selected(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {
  if (entry_) entry_->BecomeFirstResponder();
}

// A password row shows nothing in its root's summary.
std::string EntryElement::Summary() const { return isPassword_ ? std::string() : value_.value_or(std::string()); }

void EntryElement::Dispose() {
  // The field leaves whatever cell holds it and is dropped. A later GetCell builds a new field
  // through MakeEntry.
  if (entry_) {
    entry_->RemoveFromSuperview();
    entry_.reset();
  }
  Element::Dispose();
}

}  // namespace TableDialog
