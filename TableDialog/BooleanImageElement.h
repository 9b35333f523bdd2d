/*
 * Chooses between two stored pictures by the current value: GetImage gives the on picture when the
 * value is true and the off picture otherwise.
 */
#pragma once
// An on/off row shown as one of two pictures. Main thread only.

#include "TableDialog/BaseBooleanImageElement.h"

namespace TableDialog {

class BooleanImageElement : public BaseBooleanImageElement {
 public:
  BooleanImageElement(std::optional<std::string> caption, bool value, UIKit::UIImagePtr onImage,
                      UIKit::UIImagePtr offImage)
      : BaseBooleanImageElement(std::move(caption), value), onImage_(std::move(onImage)),
        offImage_(std::move(offImage)) {}

  const UIKit::UIImagePtr& OnImage() const noexcept { return onImage_; }
  const UIKit::UIImagePtr& OffImage() const noexcept { return offImage_; }

  UIKit::UIImagePtr GetImage() const override { return Value() ? onImage_ : offImage_; }
  // Drops both pictures.
  void Dispose() override {
    onImage_.reset();
    offImage_.reset();
    // The pictures are dropped before the base row is disposed, so GetImage returns null
    // afterwards.
    BaseBooleanImageElement::Dispose();
  }

 private:
  UIKit::UIImagePtr onImage_;
  UIKit::UIImagePtr offImage_;
};

}  // namespace TableDialog
