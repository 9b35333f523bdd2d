/*
 * Implements the styled row's setters, cell building and background handling. Each paired setter
 * (image or image address, background colour or background address) clears the other half, so at
 * most one of each pair is set. GetCell makes a fresh cell keyed by style and PrepareCell fills
 * it; WillDisplay then sets the background just before display. Addresses go through RequestImage,
 * and the loader later calls UpdatedImage so the row reloads with the fetched image.
 */
#include "TableDialog/StyledStringElement.h"

#include <stdexcept>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/RemoteImageLoader.h"

namespace TableDialog {

StyledStringElement::StyleInfo& StyledStringElement::EnsureInfo() {
  // Creates the info lazily. A row that never touches an image, colour or address keeps info_
  // empty, and PrepareCell and WillDisplay test for that first.
  if (!info_) info_.emplace();
  return *info_;
}

void StyledStringElement::SetImage(UIKit::UIImagePtr image) {
  auto& info = EnsureInfo();
  info.Image = std::move(image);
  info.ImageUri.reset();
}

void StyledStringElement::SetImageUri(std::optional<std::string> address) {
  auto& info = EnsureInfo();
  info.ImageUri = std::move(address);
  info.Image.reset();
}

void StyledStringElement::SetBackgroundColor(UIKit::UIColorPtr color) {
  auto& info = EnsureInfo();
  info.BackgroundColor = std::move(color);
  info.BackgroundUri.reset();
}

void StyledStringElement::SetBackgroundUri(std::optional<std::string> address) {
  auto& info = EnsureInfo();
  info.BackgroundUri = std::move(address);
  info.BackgroundColor.reset();
}

void StyledStringElement::SetDetailColor(UIKit::UIColorPtr color) { EnsureInfo().DetailColor = std::move(color); }

std::string_view StyledStringElement::GetKey(int style) const {
  // Style 4 or -1 throws std::out_of_range; style 1 answers kCellKeys[1].
  if (style < 0 || style >= static_cast<int>(kCellKeys.size())) {
    throw std::out_of_range("StyledStringElement::GetKey: cell styles are 0 to 3, not " + std::to_string(style));
  }
  return kCellKeys[static_cast<std::size_t>(style)];
}

std::shared_ptr<UIKit::UITableViewCell> StyledStringElement::GetCell(DialogViewController&, UIKit::UITableView&) {
  auto cell = UIKit::MakeView<UIKit::UITableViewCell>(style_, std::string(GetKey(static_cast<int>(style_))));
  cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::Blue);
  PrepareCell(*cell);
  return cell;
}

void StyledStringElement::PrepareCell(UIKit::UITableViewCell& cell) {
  cell.SetAccessoryType(accessory_);
  const auto& text = cell.TextLabel();
  text->SetText(Caption().value_or(std::string()));
  text->SetTextAlignment(Alignment());
  text->SetTextColor(textColor_ ? textColor_ : UIKit::UIColor::BlackColor());
  text->SetFont(font_ ? font_ : UIKit::UIFont::BoldSystemFontOfSize(17));
  text->SetLineBreakMode(lineBreakMode_);
  // Zero lines lets the caption wrap onto as many lines as it needs.
  text->SetLines(0);
  const auto& detail = cell.DetailTextLabel();
  if (detail) detail->SetText(Value().value_or(std::string()));
  // Without style info only the backgrounds are reset; the image and detail colour stay as the new
  // cell made them.
  if (!info_) {
    cell.ContentView()->SetBackgroundColor(nullptr);
    text->SetBackgroundColor(nullptr);
    return;
  }
  // An image address wins over a fixed image. RequestImage can answer null until the fetch ends;
  // the reload from UpdatedImage then sets the image.
  cell.ImageView()->SetImage(info_->ImageUri ? RequestImage(*info_->ImageUri) : info_->Image);
  if (detail) detail->SetTextColor(info_->DetailColor ? info_->DetailColor : UIKit::UIColor::BlackColor());
}

void StyledStringElement::WillDisplay(UIKit::UITableView&, UIKit::UITableViewCell& cell, UIKit::NSIndexPath) {
  if (info_ && info_->BackgroundColor) {
    cell.SetBackgroundColor(info_->BackgroundColor);
  } else if (info_ && info_->BackgroundUri) {
    const auto image = RequestImage(*info_->BackgroundUri);
    // The cell stays white until the image arrives; the reload from UpdatedImage runs WillDisplay
    // again and applies the image as a pattern.
    cell.SetBackgroundColor(image ? UIKit::UIColor::FromPatternImage(image) : UIKit::UIColor::WhiteColor());
  } else {
    ClearBackground(cell);
    return;
  }
  cell.TextLabel()->SetBackgroundColor(UIKit::UIColor::ClearColor());
}

void StyledStringElement::ClearBackground(UIKit::UITableViewCell& cell) {
  cell.SetBackgroundColor(UIKit::UIColor::WhiteColor());
  cell.TextLabel()->SetBackgroundColor(UIKit::UIColor::ClearColor());
}

void StyledStringElement::UpdatedImage(const std::string& address) {
  // ReloadRow does nothing without a root or a table.
  if (address.empty() || !info_) return;
  ReloadRow();
}

UIKit::UIImagePtr StyledStringElement::RequestImage(const std::string& address) {
  // Aliasing pointer: the loader holds the listener part of this row, with
  // the row's own lifetime.
  const std::shared_ptr<IImageUpdateListener> listener(shared_from_this(), static_cast<IImageUpdateListener*>(this));
  return RemoteImageLoader::DefaultRequestImage(address, listener);
}

}  // namespace TableDialog
