#pragma once
// Stands in for the platform's image view: shows an image (or its
// highlighted image while highlighted) placed by the content mode. Takes no
// touches by default. Main thread only.

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIImageView : public UIView {
 public:
  explicit UIImageView(ViewKey key, const CGRect& frame = {});
  // Framed to the image's size at the origin.
  explicit UIImageView(ViewKey key, UIImagePtr image);

  const UIImagePtr& Image() const noexcept { return image_; }
  void SetImage(UIImagePtr image);
  const UIImagePtr& HighlightedImage() const noexcept { return highlightedImage_; }
  void SetHighlightedImage(UIImagePtr image);
  bool Highlighted() const noexcept { return highlighted_; }
  void SetHighlighted(bool highlighted);

  void SetContentMode(UIViewContentMode mode) override;
  CGSize SizeThatFits(CGSize size) const override;

 private:
  void Show();

  UIImagePtr image_;
  UIImagePtr highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace UIKit
