#pragma once
// A divider band: a white-to-light-grey gradient, top to bottom, with a
// black one-point outline on its right and bottom edges (the stroke of the
// bounds less 1 on X, Y, width and height, whose left and top sides fall
// outside). Both fill the view's bounds, whatever its frame, and follow a
// change of size.
//
// The outline is a layer of its own above the gradient layer: the view's own
// drawing would lie under its sublayers. Main thread only.

#include <memory>

#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/UIKit/UIView.h"

namespace QuorvelsLib {

class HorizontalDividerView : public UIKit::UIView {
 public:
  explicit HorizontalDividerView(UIKit::ViewKey key, const UIKit::CGRect& frame);
  ~HorizontalDividerView() override;

  const std::shared_ptr<QuartzCore::CAGradientLayer>& GradientLayer() const noexcept { return gradient_; }

 protected:
  void BoundsSizeChanged(UIKit::CGSize oldSize) override;

 private:
  // Strokes the outline layer's bounds less 1.
  class Outline : public QuartzCore::CALayerDelegate {
   public:
    void DrawLayerInContext(QuartzCore::CALayer& layer, CoreGraphics::CGContext& context) override;
  };

  std::shared_ptr<QuartzCore::CAGradientLayer> gradient_;
  std::shared_ptr<QuartzCore::CALayer> outlineLayer_;
  Outline outline_;
};

}  // namespace QuorvelsLib
