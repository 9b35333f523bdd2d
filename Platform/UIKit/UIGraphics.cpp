/*
 * Keeps a per-thread stack of drawing contexts whose top entry is the current context. A pushed
 * view context is borrowed, while an image context owns a fresh bitmap and remembers its scale for
 * the image taken from it. Push and Pop must pair up, as must BeginImageContext and
 * EndImageContext, because each pop only removes an entry of its own kind. A mismatched pop
 * therefore leaves the stack unchanged.
 */
#include "Platform/UIKit/UIGraphics.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {
namespace {

struct Entry {
  CoreGraphics::CGContext* context;
  std::unique_ptr<CoreGraphics::CGBitmapContext> owned;  // set for image contexts
  CGFloat scale = 1;
};

std::vector<Entry>& Stack() {
  thread_local std::vector<Entry> stack;
  return stack;
}

}  // namespace

CoreGraphics::CGContext* UIGraphicsGetCurrentContext() {
  auto& stack = Stack();
  return stack.empty() ? nullptr : stack.back().context;
}

void UIGraphicsPushContext(CoreGraphics::CGContext& context) {
  Foundation::AssertMainThread();
  Stack().push_back({&context, nullptr, 1});
}

void UIGraphicsPopContext() {
  auto& stack = Stack();
  // Leaves an image context on top alone, so only UIGraphicsEndImageContext removes it and frees
  // its bitmap.
  if (!stack.empty() && !stack.back().owned) stack.pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool, CGFloat scale) {
  Foundation::AssertMainThread();
  if (scale <= 0) scale = UIScreen::MainScreen().Scale();
  // The pixel size rounds up and is never negative: 10.3 points at scale 2 gives ceil(20.6) = 21
  // pixels, and a negative width gives 0.
  const int width = static_cast<int>(std::ceil(std::max<CGFloat>(size.Width, 0) * scale));
  const int height = static_cast<int>(std::ceil(std::max<CGFloat>(size.Height, 0) * scale));
  auto bitmap = std::make_unique<CoreGraphics::CGBitmapContext>(width, height);
  // Back to a top-down space in points.
  bitmap->TranslateCTM(0, bitmap->Height());
  // Translating by the height and then scaling y by -scale sends point y to pixel height - scale*y
  // counted from the bottom, so y = 0 is the top edge.
  bitmap->ScaleCTM(scale, -scale);
  CoreGraphics::CGContext* context = bitmap.get();
  // The raw pointer is taken before the move because the unique_ptr is empty afterwards.
  Stack().push_back({context, std::move(bitmap), scale});
}

void UIGraphicsBeginImageContext(CGSize size) {
  Foundation::AssertMainThread();
  UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

UIImagePtr UIGraphicsGetImageFromCurrentImageContext() {
  auto& stack = Stack();
  if (stack.empty() || !stack.back().owned) return nullptr;
  // Tags the image with the context's scale, so its point size matches the size the context was
  // begun with.
  return UIImage::FromCGImage(stack.back().owned->CreateImage(), stack.back().scale);
}

void UIGraphicsEndImageContext() {
  auto& stack = Stack();
  if (!stack.empty() && stack.back().owned) stack.pop_back();
}

}  // namespace UIKit
