#pragma once
// Listeners and pictures shared by the image loader tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace TableDialogTest {

// A PNG of `width` x `height` transparent pixels.
inline std::string PngBytes(int width = 6, int height = 4) {
  CoreGraphics::CGBitmapContext context(width, height);
  const auto png = context.CreateImage()->EncodePng();
  return std::string(png.begin(), png.end());
}

// Records what it is told and whether it was told on the main thread.
template <typename Interface>
class RecordingListener : public Interface {
 public:
  void UpdatedImage(const std::string& address) override {
    told.push_back(address);
    allOnMainThread = allOnMainThread && Foundation::IsMainThread();
    if (onTold) onTold(address);
  }

  std::vector<std::string> told;
  bool allOnMainThread = true;
  std::function<void(const std::string&)> onTold;
};

}  // namespace TableDialogTest
