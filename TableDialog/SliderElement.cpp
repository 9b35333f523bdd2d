/*
 * Builds the slider row: Summary prints the value, GetCell makes the slider once and puts it into
 * whichever cell it gets, and Dispose detaches it. The slider writes its value back into value_
 * through a ValueChanged target, so Summary follows what the user moved.
 */
#include "TableDialog/SliderElement.h"

#include <charconv>

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

std::string SliderElement::Summary() const {
  // The shortest text that reads back as the same value.
  char buffer[32];
  // For 0.5f this writes "0.5"; 32 characters hold any float in this form.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value_).ptr;
  return std::string(buffer, end);
}

std::shared_ptr<UIKit::UITableViewCell> SliderElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (cell) {
    // A reused cell may still hold another row's slider, which carries tag 1 like the one made
    // below.
    RemoveTag(*cell, 1);
  } else {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kCellKey));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::None);
  }
  UIKit::CGFloat captionWidth = 0;
  if (showCaption_ && Caption()) {
    cell->TextLabel()->SetText(*Caption());
    // Text width plus 10 of padding: a 60-wide caption gives 70, placing the slider at x 80 with
    // width 210.
    captionWidth = UIKit::SizeWithFont(*Caption(), *cell->TextLabel()->Font()).Width + 10;
  } else {
    cell->TextLabel()->SetText({});
  }
  if (!slider_) {
    // Frame, range and value are set only here, so later SetMinValue, SetMaxValue, SetValue or
    // caption changes do not reach a slider that already exists.
    slider_ = UIKit::MakeView<UIKit::UISlider>(UIKit::CGRect{10 + captionWidth, 12, 280 - captionWidth, 7});
    slider_->SetBackgroundColor(UIKit::UIColor::ClearColor());
    slider_->SetMinValue(minValue_);
    slider_->SetMaxValue(maxValue_);
    slider_->SetContinuous(true);
    slider_->SetValue(value_);
    slider_->SetTag(1);
    // A weak reference, so the slider the element owns does not keep the element alive; once the
    // element is gone, moving the slider changes nothing.
    std::weak_ptr<SliderElement> self = std::static_pointer_cast<SliderElement>(shared_from_this());
    slider_->AddTarget(UIKit::UIControlEventValueChanged, [self](UIKit::UIControl& sender) {
      if (auto element = self.lock()) element->value_ = static_cast<UIKit::UISlider&>(sender).Value();
    });
  }
  cell->ContentView()->AddSubview(slider_);
  return cell;
}

void SliderElement::Dispose() {
  if (slider_) {
    slider_->RemoveFromSuperview();
    slider_.reset();
  }
  minImage_.reset();
  maxImage_.reset();
  Element::Dispose();
}

}  // namespace TableDialog
