/*
 * Implements the icon helpers as class functions over the platform image and drawing calls. The
 * two fixed-size rounded paths and the high-resolution flag live in function-local statics,
 * computed on the first call. MakeRoundedImage and MakePatternLayer begin and end a UIKit image
 * context within the call; TintImage draws into a bitmap context of its own, whose sides
 * WholePixels has checked.
 */
#include "QuorvelsLib/IconGraphics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIScreen.h"
#include "TableDialog/GraphicsUtil.h"

namespace QuorvelsLib {
namespace {

using UIKit::CGFloat;
using UIKit::CGRect;
using UIKit::CGSize;
using UIKit::UIImagePtr;

// The one radius MakeRoundedIconPath uses, whatever the icon size.
constexpr CGFloat kCornerRadius = 4;

// Whole pixels of a side, the fraction dropped; under one pixel raises.
int WholePixels(CGFloat side, const char* what) {
  // The negated comparison also rejects NaN, as NaN >= 1 is false, and the upper bound of 32768
  // keeps the value within int. Example: 0.9 truncates to 0 and raises; 72.6 gives 72.
  const CGFloat whole = std::trunc(side);
  if (!(whole >= 1) || whole > 1 << 15) throw std::invalid_argument(std::string(what) + ": size out of range");
  return static_cast<int>(whole);
}

}  // namespace

const CoreGraphics::CGPath& IconGraphics::RoundedPath48() {
  // A function-local static: built once, even under concurrent first calls, and kept for the rest
  // of the run.
  static const CoreGraphics::CGPath path = MakeRoundedIconPath(48);
  return path;
}

const CoreGraphics::CGPath& IconGraphics::RoundedPath73() {
  static const CoreGraphics::CGPath path = MakeRoundedIconPath(73);
  return path;
}

bool IconGraphics::IsHighResolution() {
  static const bool high =
      UIKit::UIDevice::CurrentDevice().IsMultitaskingSupported() && UIKit::UIScreen::MainScreen().Scale() > 1.0;
  return high;
}

CoreGraphics::CGPath IconGraphics::MakeRoundedIconPath(CGFloat size) {
  return TableDialog::GraphicsUtil::MakeRoundedRectPath(size, kCornerRadius);
}

UIImagePtr IconGraphics::ScaleImage(CGSize target, const UIImagePtr& image, bool keepProportions) {
  if (!image) throw std::invalid_argument("ScaleImage: no image");
  const CGSize size = image->Size();
  if (size.Width <= 0 || size.Height <= 0) throw std::invalid_argument("ScaleImage: the image has no area");
  CGSize scaled = target;
  if (keepProportions) {
    // The smaller ratio makes the limiting side fit exactly: a 200x100 image into 50x50 gives
    // min(0.25, 0.5) = 0.25, so 50x25.
    const CGFloat ratio = std::min(target.Width / size.Width, target.Height / size.Height);
    scaled = {size.Width * ratio, size.Height * ratio};
  }
  return image->Scale(scaled);
}

UIImagePtr IconGraphics::MakeRoundedImage(const UIImagePtr& image) {
  if (!image) {
    Foundation::Log("MakeRoundedImage: no image given");
    throw std::invalid_argument("MakeRoundedImage: image is null");
  }
  const CGSize size = image->Size();
  UIKit::UIGraphicsBeginImageContext(size);
  CoreGraphics::CGContext* context = UIKit::UIGraphicsGetCurrentContext();
  // The path's side is the image height, so a wider than tall image loses everything to the right
  // of that height.
  context->AddPath(MakeRoundedIconPath(size.Height));
  context->Clip();
  image->Draw(CGRect(0, 0, size.Width, size.Height));
  // The image is taken before the context is ended, since ending it discards the drawing.
  UIImagePtr rounded = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return rounded;
}

UIImagePtr IconGraphics::TintImage(const CGRect& rect, const UIImagePtr& image, CGFloat alpha,
                                   const UIKit::UIColorPtr& color) {
  // 100 / 255 puts the red on the 0..1 scale the component overload expects.
  if (!color) return TintImage(rect, image, alpha, 100.0 / 255, 0, 0, 1);
  const CoreGraphics::CGColor& c = color->CGColor();
  return TintImage(rect, image, alpha, c.Red, c.Green, c.Blue, c.Alpha);
}

UIImagePtr IconGraphics::TintImage(const CGRect& rect, const UIImagePtr& image, CGFloat alpha, CGFloat red,
                                   CGFloat green, CGFloat blue, CGFloat colorAlpha) {
  if (!image) throw std::invalid_argument("TintImage: image is null");
  const int width = WholePixels(rect.Width(), "TintImage");
  const int height = WholePixels(rect.Height(), "TintImage");
  // Drawn from the bitmap's own origin: the rectangle gives the size only.
  const CGRect area(0, 0, rect.Width(), rect.Height());
  CoreGraphics::CGBitmapContext bitmap(width, height);
  // The image is drawn unclipped first; only then does the mask clip the fill to the image's
  // shape, and the alpha set before it applies to that fill.
  bitmap.DrawImage(area, *image->CGImage());
  bitmap.SetAlpha(alpha);
  bitmap.ClipToMask(area, image->CGImage());
  bitmap.SetRGBFillColor(red, green, blue, colorAlpha);
  bitmap.FillRect(area);
  return UIKit::UIImage::FromCGImage(bitmap.CreateImage());
}

std::shared_ptr<QuartzCore::CALayer> IconGraphics::MakePatternLayer(const UIImagePtr& image, const CGRect& rect) {
  if (!image) throw std::invalid_argument("MakePatternLayer: image is null");
  // Called only for the check: a side under one point raises before any context begins.
  WholePixels(rect.Width(), "MakePatternLayer");
  WholePixels(rect.Height(), "MakePatternLayer");
  UIKit::UIGraphicsBeginImageContext(rect.Size);
  image->DrawAsPatternInRect(CGRect(0, 0, rect.Width(), rect.Height()));
  UIImagePtr tiles = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  auto layer = std::make_shared<QuartzCore::CALayer>();
  layer->SetFrame(rect);
  // Passing the rendered image's scale keeps the contents at the scale the image context drew
  // them.
  layer->SetContents(tiles->CGImage(), tiles->Scale());
  return layer;
}

}  // namespace QuorvelsLib
