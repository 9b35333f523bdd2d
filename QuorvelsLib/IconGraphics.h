#pragma once
// Image helpers for icons: scaling to a size, the rounded-square icon path
// and the rounded treatment of launcher icons, tinting an image through its
// own shape, and a layer tiled with an image.
//
// Class-wide functions only; they draw through image contexts and so run
// on the main thread. Bad arguments raise std::invalid_argument.

#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"

#include <memory>

namespace QuorvelsLib {

class IconGraphics {
 public:
  IconGraphics() = delete;

  // The rounded icon paths of the two icon sizes, made on first use.
  static const CoreGraphics::CGPath& RoundedPath48();
  static const CoreGraphics::CGPath& RoundedPath73();
  // Multitasking and a main screen scale above 1, as seen on first use.
  static bool IsHighResolution();

  // A closed square of side `size` from (0, 0), corners rounded with
  // radius 4, starting at the middle of the right side.
  static CoreGraphics::CGPath MakeRoundedIconPath(UIKit::CGFloat size);
  // `image` drawn at `target`, or (keeping proportions) at the largest size
  // of its shape that fits in `target`. A null image or one with a side of
  // 0 raises.
  static UIKit::UIImagePtr ScaleImage(UIKit::CGSize target, const UIKit::UIImagePtr& image, bool keepProportions);
  // `image` clipped to the rounded icon path of its height. Null raises
  // (after a log line).
  static UIKit::UIImagePtr MakeRoundedImage(const UIKit::UIImagePtr& image);
  // A bitmap of `rect`'s size (sides truncated to whole pixels) with `image`
  // drawn over it and then, through the image's own shape, `color` laid
  // over it at drawing alpha `alpha`; scale 1. A null colour is dark red
  // (100, 0, 0 of 255, opaque). A null image or a side under one pixel raises.
  static UIKit::UIImagePtr TintImage(const UIKit::CGRect& rect, const UIKit::UIImagePtr& image, UIKit::CGFloat alpha,
                                     const UIKit::UIColorPtr& color);
  static UIKit::UIImagePtr TintImage(const UIKit::CGRect& rect, const UIKit::UIImagePtr& image, UIKit::CGFloat alpha,
                                     UIKit::CGFloat red, UIKit::CGFloat green, UIKit::CGFloat blue,
                                     UIKit::CGFloat colorAlpha);
  // A layer with frame `rect` whose contents are `image` tiled from its
  // top-left corner over the rectangle's size. A null image or a side
  // under one point raises.
  static std::shared_ptr<QuartzCore::CALayer> MakePatternLayer(const UIKit::UIImagePtr& image,
                                                              const UIKit::CGRect& rect);
};

}  // namespace QuorvelsLib
