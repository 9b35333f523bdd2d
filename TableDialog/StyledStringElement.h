#pragma once
// A string row with its own look: font, colours, cell style, accessory, an
// image and a background, either of which may come from a web address
// (fetched by the shared RemoteImageLoader). The image, colours and
// addresses live in StyleInfo, made on first use of any of them; an image
// and an image address replace each other, as do a background colour and a
// background address. A new cell is made for every call (the look is the
// row's own). When a fetched image arrives, the loader calls UpdatedImage
// on the main thread and the row reloads once, now finding the image; the
// loader holds the row weakly meanwhile. Main thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "TableDialog/IColorizeBackground.h"
#include "TableDialog/IImageUpdateListener.h"
#include "TableDialog/StringElement.h"

namespace TableDialog {

class StyledStringElement : public StringElement, public IColorizeBackground, public IImageUpdateListener {
 public:
  struct StyleInfo {
    UIKit::UIImagePtr Image;
    UIKit::UIColorPtr BackgroundColor;
    UIKit::UIColorPtr DetailColor;
    std::optional<std::string> ImageUri;
    std::optional<std::string> BackgroundUri;
  };

  // Indexed by cell style (0 to 3).
  static constexpr std::array<std::string_view, 4> kCellKeys = {
      "TableDialog.StyledStringElement.Default", "TableDialog.StyledStringElement.Value1",
      "TableDialog.StyledStringElement.Value2", "TableDialog.StyledStringElement.Subtitle"};

  // Default cell style.
  explicit StyledStringElement(std::optional<std::string> caption) : StringElement(std::move(caption)) {}
  StyledStringElement(std::optional<std::string> caption, std::function<void()> tapped)
      : StringElement(std::move(caption), std::move(tapped)) {}
  // Value1 cell style.
  StyledStringElement(std::optional<std::string> caption, std::optional<std::string> value)
      : StringElement(std::move(caption), std::move(value)), style_(UIKit::UITableViewCellStyle::Value1) {}
  StyledStringElement(std::optional<std::string> caption, std::optional<std::string> value,
                      UIKit::UITableViewCellStyle style)
      : StringElement(std::move(caption), std::move(value)), style_(style) {}

  // Null means the bold system font of size 17.
  const UIKit::UIFontPtr& Font() const noexcept { return font_; }
  void SetFont(UIKit::UIFontPtr font) { font_ = std::move(font); }
  // Null means black.
  const UIKit::UIColorPtr& TextColor() const noexcept { return textColor_; }
  void SetTextColor(UIKit::UIColorPtr color) { textColor_ = std::move(color); }
  UIKit::UITableViewCellStyle Style() const noexcept { return style_; }
  void SetStyle(UIKit::UITableViewCellStyle style) noexcept { style_ = style; }
  UIKit::UILineBreakMode LineBreakMode() const noexcept { return lineBreakMode_; }
  void SetLineBreakMode(UIKit::UILineBreakMode mode) noexcept { lineBreakMode_ = mode; }
  int Lines() const noexcept { return lines_; }
  void SetLines(int lines) noexcept { lines_ = lines; }
  UIKit::UITableViewCellAccessoryType Accessory() const noexcept { return accessory_; }
  void SetAccessory(UIKit::UITableViewCellAccessoryType accessory) noexcept { accessory_ = accessory; }

  // Null until an image, colour or address property is first used.
  const std::optional<StyleInfo>& Info() const noexcept { return info_; }
  // The getters answer null while there is no style information.
  UIKit::UIImagePtr Image() const { return info_ ? info_->Image : nullptr; }
  // Forgets the image address.
  void SetImage(UIKit::UIImagePtr image);
  std::optional<std::string> ImageUri() const { return info_ ? info_->ImageUri : std::nullopt; }
  // Forgets the fixed image.
  void SetImageUri(std::optional<std::string> address);
  UIKit::UIColorPtr BackgroundColor() const { return info_ ? info_->BackgroundColor : nullptr; }
  // Forgets the background address.
  void SetBackgroundColor(UIKit::UIColorPtr color);
  std::optional<std::string> BackgroundUri() const { return info_ ? info_->BackgroundUri : std::nullopt; }
  // Forgets the background colour.
  void SetBackgroundUri(std::optional<std::string> address);
  UIKit::UIColorPtr DetailColor() const { return info_ ? info_->DetailColor : nullptr; }
  void SetDetailColor(UIKit::UIColorPtr color);

  // The reuse key of a cell style; std::out_of_range outside 0 to 3.
  virtual std::string_view GetKey(int style) const;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Background colour, or the background address's image as a pattern
  // (white until it arrives), else ClearBackground.
  void WillDisplay(UIKit::UITableView& tableView, UIKit::UITableViewCell& cell, UIKit::NSIndexPath indexPath) override;
  // Reloads this row (animation None) when it is shown.
  void UpdatedImage(const std::string& address) override;

  // Labels, accessory, image and colours of `cell` from this row.
  void PrepareCell(UIKit::UITableViewCell& cell);
  // White cell, clear text-label background.
  static void ClearBackground(UIKit::UITableViewCell& cell);

 private:
  StyleInfo& EnsureInfo();
  // The loader's image for `address`, this row told when it arrives.
  UIKit::UIImagePtr RequestImage(const std::string& address);

  UIKit::UIFontPtr font_;
  UIKit::UIColorPtr textColor_;
  std::optional<StyleInfo> info_;
  UIKit::UITableViewCellStyle style_ = UIKit::UITableViewCellStyle::Default;
  UIKit::UILineBreakMode lineBreakMode_ = UIKit::UILineBreakMode::WordWrap;
  int lines_ = 1;
  UIKit::UITableViewCellAccessoryType accessory_ = UIKit::UITableViewCellAccessoryType::None;
};

}  // namespace TableDialog
