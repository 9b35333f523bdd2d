#pragma once
// A row holding a slider, with the caption at its left when ShowCaption is
// set. The slider is made with the first cell and kept for the element's
// life; moving it stores its value in the element. The end images are kept
// for callers that read them; the row does not draw them. Main thread only.

#include <memory>

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UISlider.h"
#include "TableDialog/Element.h"

namespace TableDialog {

class SliderElement : public Element {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.SliderElement";

  // No caption.
  SliderElement(UIKit::UIImagePtr minImage, UIKit::UIImagePtr maxImage, float value)
      : minImage_(std::move(minImage)), maxImage_(std::move(maxImage)), value_(value) {}

  float Value() const noexcept { return value_; }
  void SetValue(float value) noexcept { value_ = value; }
  float MinValue() const noexcept { return minValue_; }
  void SetMinValue(float value) noexcept { minValue_ = value; }
  float MaxValue() const noexcept { return maxValue_; }
  void SetMaxValue(float value) noexcept { maxValue_ = value; }
  bool ShowCaption() const noexcept { return showCaption_; }
  void SetShowCaption(bool show) noexcept { showCaption_ = show; }
  const UIKit::UIImagePtr& MinImage() const noexcept { return minImage_; }
  const UIKit::UIImagePtr& MaxImage() const noexcept { return maxImage_; }
  // Null until the first cell.
  const std::shared_ptr<UIKit::UISlider>& Slider() const noexcept { return slider_; }

  // The value as decimal text.
  std::string Summary() const override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Takes the slider out of its cell and drops it and the images.
  void Dispose() override;

 private:
  UIKit::UIImagePtr minImage_;
  UIKit::UIImagePtr maxImage_;
  std::shared_ptr<UIKit::UISlider> slider_;
  float value_;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool showCaption_ = false;
};

}  // namespace TableDialog
