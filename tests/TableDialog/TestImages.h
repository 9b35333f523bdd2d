#pragma once
// Small pictures for the table-dialog row tests, drawn at test time.

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIImage.h"

namespace TableDialog {

// A picture of one colour.
inline UIKit::UIImagePtr SolidImage(const UIKit::UIColorPtr& color, UIKit::CGSize size = {20, 20}) {
  UIKit::UIGraphicsBeginImageContextWithOptions(size, false, 1);
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  color->SetFill(*context);
  context->FillRect({0, 0, size.Width, size.Height});
  auto image = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return image;
}

// The colour of a picture's pixel, from its top-left corner.
inline CoreGraphics::CGColor PixelOf(const UIKit::UIImage& image, int x, int y) {
  return image.CGImage()->PixelAt(x, y);
}

}  // namespace TableDialog
