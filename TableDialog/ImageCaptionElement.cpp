/*
 * Builds and sizes a captioned image row. The constructor requires an image and registers the tap
 * callback. GetCell fills a reused or new subtitle cell from the row's settings. Selected raises
 * the handlers. GetHeight measures the caption in the row's font for the sizing source.
 */
#include "TableDialog/ImageCaptionElement.h"

#include <limits>
#include <stdexcept>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/MultilineElement.h"

namespace TableDialog {

namespace {

constexpr UIKit::CGFloat kVerticalPadding = 10;

}  // namespace

ImageCaptionElement::ImageCaptionElement(UIKit::UIImagePtr image, std::optional<std::string> caption,
                                         std::string detail, std::function<void()> tapped)
    : Element(std::move(caption), std::move(detail)), image_(std::move(image)) {
  if (!image_) throw std::invalid_argument("ImageCaptionElement: image must not be null");
  tapped_.Add(std::move(tapped));
}

const UIKit::UIFontPtr& ImageCaptionElement::Font() {
  // Made on first use. Once SetFont has stored a font, that font is returned instead.
  if (!font_) font_ = UIKit::UIFont::FromName(MultilineElement::kFontName, MultilineElement::kFontSize);
  return font_;
}

std::shared_ptr<UIKit::UITableViewCell> ImageCaptionElement::GetCell(DialogViewController&,
                                                                     UIKit::UITableView& tableView) {
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (!cell) {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Subtitle, std::string(kCellKey));
    // Rows with Tapped handlers highlight blue when touched. The style is set only when the cell
    // is first made.
    cell->SetSelectionStyle(tapped_.HasHandlers() ? UIKit::UITableViewCellSelectionStyle::Blue
                                                  : UIKit::UITableViewCellSelectionStyle::None);
  }
  cell->SetAccessoryType(accessory_);
  const auto& text = cell->TextLabel();
  text->SetText(Caption().value_or(std::string()));
  text->SetFont(Font());
  text->SetLineBreakMode(lineBreakMode_);
  text->SetLines(lines_);
  text->SetContentMode(contentMode_);
  text->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  if (const auto& detail = cell->DetailTextLabel()) {
    detail->SetText(Detail());
    detail->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  }
  cell->ImageView()->SetImage(image_);
  return cell;
}

void ImageCaptionElement::Selected(DialogViewController&, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  tapped_.Raise();
  tableView.DeselectRowAtIndexPath(path, true);
}

UIKit::CGFloat ImageCaptionElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) {
  // Gives *Caption() below a value to measure, so an absent caption becomes the stored empty text.
  if (!Caption()) SetCaption(std::string());
  const UIKit::CGSize size = UIKit::SizeWithFont(*Caption(), *Font(),
                                                 {kTextWidth, std::numeric_limits<UIKit::CGFloat>::max()},
                                                 lineBreakMode_);
  // The result is the caption's height plus 10 points, never under 63. A text 80 high gives 90;
  // one 40 high gives 50, which is raised to 63.
  return std::max(size.Height + kVerticalPadding, kMinHeight);
}

}  // namespace TableDialog
