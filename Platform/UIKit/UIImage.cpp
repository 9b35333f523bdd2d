#include "Platform/UIKit/UIImage.h"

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
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(name) + "@2x";
  }
  return std::string(name.substr(0, dot)) + "@2x" + std::string(name.substr(dot));
}

bool HasExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos;
}

}  // namespace

UIImagePtr UIImage::FromCGImage(CoreGraphics::CGImagePtr image, CGFloat scale) {
  if (!image) return nullptr;
  return UIImagePtr(new UIImage(std::move(image), scale > 0 ? scale : 1));
}

UIImagePtr UIImage::LoadFromData(std::span<const std::uint8_t> data, CGFloat scale) {
  return FromCGImage(CoreGraphics::CGImageSource::CreateImage(data), scale);
}

UIImagePtr UIImage::FromFile(const std::filesystem::path& path) {
  if (UIScreen::MainScreen().Scale() >= 2) {
    const std::filesystem::path doubled = path.parent_path() / DoubleScaleName(path.filename().string());
    if (auto image = FromCGImage(CoreGraphics::CGImageSource::CreateImageFromFile(doubled), 2)) return image;
  }
  return FromCGImage(CoreGraphics::CGImageSource::CreateImageFromFile(path), 1);
}

UIImagePtr UIImage::FromBundle(std::string_view name) {
  const std::string file = HasExtension(name) ? std::string(name) : std::string(name) + ".png";
  const CGFloat screenScale = UIScreen::MainScreen().Scale() >= 2 ? 2 : 1;
  static std::mutex mutex;
  static std::map<std::pair<std::string, CGFloat>, UIImagePtr> cache;
  std::lock_guard lock(mutex);
  auto key = std::make_pair(file, screenScale);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The variant for the screen's scale first, then the other one.
  const std::pair<std::string, CGFloat> candidates[] = {
      screenScale == 2 ? std::make_pair(DoubleScaleName(file), CGFloat(2)) : std::make_pair(file, CGFloat(1)),
      screenScale == 2 ? std::make_pair(file, CGFloat(1)) : std::make_pair(DoubleScaleName(file), CGFloat(2))};
  UIImagePtr image;
  for (const auto& [candidate, scale] : candidates) {
    if (auto bytes = UIResourceBundle::Find(candidate)) {
      image = LoadFromData(*bytes, scale);
      if (image) break;
    }
  }
  if (image) cache[key] = image;
  return image;
}

CGSize UIImage::Size() const noexcept { return {image_->Width() / scale_, image_->Height() / scale_}; }

void UIImage::Draw(CGPoint point) const { Draw(CGRect(point, Size())); }

void UIImage::Draw(const CGRect& rect, CGFloat alpha) const {
  CoreGraphics::CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  context->SaveGState();
  context->SetAlpha(context->Alpha() * alpha);
  context->DrawImageUpright(rect, *image_);
  context->RestoreGState();
}

}  // namespace UIKit
