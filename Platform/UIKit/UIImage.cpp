/*
 * Wraps decoded bitmaps with a pixels-per-point scale and draws them into the current UIGraphics
 * context. Images load through CGImageSource from bytes, from files (trying the @2x name first on
 * a scale-2 screen) or from the resource bundle. FromBundle caches its hits under a mutex, keyed
 * by file name and screen scale. Drawing either draws the whole image upright or, for a
 * stretchable image, splits each axis with SliceAxis and draws every slice as its own cropped
 * image. Scale pushes and pops an image context on the graphics stack.
 */
#include "Platform/UIKit/UIImage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIResourceBundle.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {
namespace {

// "name.png" -> "name@2x.png"; "name" -> "name@2x".
std::string DoubleScaleName(std::string_view name) {
  // A dot only counts when it comes after the last slash, so "dir.v/name" gets "@2x" appended
  // rather than inserted, giving "dir.v/name@2x".
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(name) + "@2x";
  }
  return std::string(name.substr(0, dot)) + "@2x" + std::string(name.substr(dot));
}

// True only when the last dot has no slash after it, so "a.b/c" has no extension.
bool HasExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos;
}

}  // namespace

UIImagePtr UIImage::FromCGImage(CoreGraphics::CGImagePtr image, CGFloat scale) {
  if (!image) return nullptr;
  // A scale of zero or below is taken as 1, so Size never divides by zero.
  return UIImagePtr(new UIImage(std::move(image), scale > 0 ? scale : 1));
}

UIImagePtr UIImage::LoadFromData(std::span<const std::uint8_t> data, CGFloat scale) {
  return FromCGImage(CoreGraphics::CGImageSource::CreateImage(data), scale);
}

UIImagePtr UIImage::FromFile(const std::filesystem::path& path) {
  // Screens of scale 3 also take this path, but a @2x file found here is always read at scale 2.
  if (UIScreen::MainScreen().Scale() >= 2) {
    const std::filesystem::path doubled = path.parent_path() / DoubleScaleName(path.filename().string());
    if (auto image = FromCGImage(CoreGraphics::CGImageSource::CreateImageFromFile(doubled), 2)) return image;
  }
  return FromCGImage(CoreGraphics::CGImageSource::CreateImageFromFile(path), 1);
}

namespace {

std::string BundleFileName(std::string_view name) {
  return HasExtension(name) ? std::string(name) : std::string(name) + ".png";
}

// Screens of scale 3 or more share the scale-2 cache key and variant order.
CGFloat BundleScale() { return UIScreen::MainScreen().Scale() >= 2 ? 2 : 1; }

// The variant for `screenScale` first, then the other one.
UIImagePtr ReadFromBundle(const std::string& file, CGFloat screenScale) {
  const std::pair<std::string, CGFloat> candidates[] = {
      screenScale == 2 ? std::make_pair(DoubleScaleName(file), CGFloat(2)) : std::make_pair(file, CGFloat(1)),
      screenScale == 2 ? std::make_pair(file, CGFloat(1)) : std::make_pair(DoubleScaleName(file), CGFloat(2))};
  for (const auto& [candidate, scale] : candidates) {
    // A resource that is found but does not decode moves on to the next candidate.
    if (auto bytes = UIResourceBundle::Find(candidate)) {
      if (auto image = UIImage::LoadFromData(*bytes, scale)) return image;
    }
  }
  return nullptr;
}

}  // namespace

UIImagePtr UIImage::FromBundle(std::string_view name) {
  const std::string file = BundleFileName(name);
  const CGFloat screenScale = BundleScale();
  static std::mutex mutex;
  static std::map<std::pair<std::string, CGFloat>, UIImagePtr> cache;
  // One lock covers the lookup, the read and the insert, so concurrent first requests for a name
  // decode it only once.
  std::lock_guard lock(mutex);
  auto key = std::make_pair(file, screenScale);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  UIImagePtr image = ReadFromBundle(file, screenScale);
  // Failed reads are not cached, so a missing name is looked up again on each call.
  if (image) cache[key] = image;
  return image;
}

UIImagePtr UIImage::FromBundleUncached(std::string_view name) {
  return ReadFromBundle(BundleFileName(name), BundleScale());
}

// Pixels divided by scale: a 64 x 48 bitmap at scale 2 is 32 x 24 points.
CGSize UIImage::Size() const noexcept { return {image_->Width() / scale_, image_->Height() / scale_}; }

void UIImage::Draw(CGPoint point) const { Draw(CGRect(point, Size())); }

void UIImage::Draw(const CGRect& rect, CGFloat alpha) const {
  CoreGraphics::CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  context->SaveGState();
  // Multiplies the context's current alpha rather than replacing it; RestoreGState puts the old
  // alpha back afterwards.
  context->SetAlpha(context->Alpha() * alpha);
  if (leftCap_ == 0 && topCap_ == 0) {
    context->DrawImageUpright(rect, *image_);
  } else {
    // Standardized makes width and height non-negative before the slicing.
    DrawStretched(*context, rect.Standardized());
  }
  context->RestoreGState();
}

UIImage::Slices UIImage::SliceAxis(CGFloat imageLength, int cap, CGFloat drawnLength) noexcept {
  // Source and destination edges of the (up to) three slices along one axis.
  if (cap <= 0 || cap + 1 > imageLength) return {{0, imageLength}, {0, drawnLength}, 1};
  const CGFloat end = imageLength - cap - 1;  // the fixed slice after the stretched one
  const CGFloat fixed = std::min<CGFloat>(cap + end, drawnLength);
  // When the drawing is smaller than both caps, they shrink alike.
  const CGFloat shrink = cap + end > 0 ? fixed / (cap + end) : 0;
  // Example: for imageLength 10, cap 4 and drawn 30, end is 5 and shrink is 1. Source edges are
  // {0,4,5,10} and drawn edges are {0,4,25,30}, so only the pixel at 4..5 stretches, to 21. For
  // drawn 6, shrink is 6/9 and the drawn edges are {0,2.67,2.67,6}, which leaves the middle slice
  // empty.
  return {{0, CGFloat(cap), CGFloat(cap) + 1, imageLength},
          {0, cap * shrink, drawnLength - end * shrink, drawnLength},
          3};
}

void UIImage::DrawStretched(CoreGraphics::CGContext& context, const CGRect& rect) const {
  const CGSize size = Size();
  const Slices columns = SliceAxis(size.Width, leftCap_, rect.Width());
  const Slices rows = SliceAxis(size.Height, topCap_, rect.Height());
  for (int row = 0; row < rows.count; ++row) {
    for (int column = 0; column < columns.count; ++column) {
      const CGFloat sx = columns.source[column], sw = columns.source[column + 1] - sx;
      const CGFloat sy = rows.source[row], sh = rows.source[row + 1] - sy;
      const CGFloat dx = rect.X() + columns.drawn[column], dw = columns.drawn[column + 1] - columns.drawn[column];
      const CGFloat dy = rect.Y() + rows.drawn[row], dh = rows.drawn[row + 1] - rows.drawn[row];
      // Skips empty slices, such as the middle one when the caps fill the whole drawing.
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      // Each slice drawn on its own, so a stretched slice takes in no colour
      // of its neighbours.
      const auto slice = image_->Cropped(static_cast<int>(std::lround(sx * scale_)),
                                         static_cast<int>(std::lround(sy * scale_)),
                                         static_cast<int>(std::lround(sw * scale_)),
                                         static_cast<int>(std::lround(sh * scale_)));
      // The crop is in pixels, so the point edges are multiplied by scale and rounded; a crop that
      // gives no image draws nothing.
      if (slice) context.DrawImageUpright({dx, dy, dw, dh}, *slice);
    }
  }
}

void UIImage::DrawAsPatternInRect(const CGRect& rect) const {
  CoreGraphics::CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  context->SaveGState();
  // Saving and restoring the state keeps the pattern fill from outliving this call.
  context->SetFillPattern(image_, scale_);
  context->FillRect(rect);
  context->RestoreGState();
}

UIImagePtr UIImage::Scale(CGSize size) const {
  // Draws at scale 1 into a fresh context of `size`, so the result is `size` pixels; Draw fills
  // the whole rectangle and keeps any caps.
  UIGraphicsBeginImageContext(size);
  Draw({{0, 0}, size});
  UIImagePtr scaled = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return scaled;
}

UIImagePtr UIImage::StretchableImage(int leftCap, int topCap) const {
  // Shares the same bitmap and scale; a negative cap is taken as 0.
  return UIImagePtr(new UIImage(image_, scale_, std::max(leftCap, 0), std::max(topCap, 0)));
}

}  // namespace UIKit
