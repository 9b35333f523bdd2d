#pragma once
// Covers the window while the first library load runs: a full-screen
// picture with a large white spinner near its middle, turning from
// construction until the list-screen base removes the view. Main thread only.

#include <memory>

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class LoadingScreen : public UIKit::UIView {
 public:
  // Over the main screen's bounds, the spinner already turning.
  LoadingScreen(UIKit::ViewKey key);

  const std::shared_ptr<UIKit::UIActivityIndicatorView>& Indicator() const noexcept { return indicator_; }
  const std::shared_ptr<UIKit::UIImageView>& Image() const noexcept { return image_; }

 private:
  std::shared_ptr<UIKit::UIActivityIndicatorView> indicator_;
  std::shared_ptr<UIKit::UIImageView> image_;
};

}  // namespace Melodeck
