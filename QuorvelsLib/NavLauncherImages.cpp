/*
 * Draws each picture once, inside a function-local static initialised by a lambda, and returns
 * that same image on every later call. The badge is a white circle with a red circle inset inside
 * it, and the close glyph is two round-capped white strokes crossing between points 5 in from the
 * corners.
 */
#include "QuorvelsLib/NavLauncherImages.h"

#include "Platform/UIKit/UIGraphics.h"

namespace QuorvelsLib::NavLauncherImages {
namespace {

constexpr UIKit::CGFloat kBadgeSide = 31;  // one digit fits with its 10-point margins
constexpr UIKit::CGFloat kCloseSide = 20;

}  // namespace

UIKit::UIImagePtr BadgeImage() {
  static const UIKit::UIImagePtr image = [] {
    UIKit::UIGraphicsBeginImageContextWithOptions({kBadgeSide, kBadgeSide}, false, 0);
    auto* context = UIKit::UIGraphicsGetCurrentContext();
    context->SetRGBFillColor(1, 1, 1, 1);
    // The white disc is inset 1 point from each side, and the red disc drawn over it is inset 3,
    // which leaves a 2-point white rim.
    context->FillEllipseInRect({1, 1, kBadgeSide - 2, kBadgeSide - 2});
    context->SetRGBFillColor(0.85, 0.1, 0.1, 1);
    context->FillEllipseInRect({3, 3, kBadgeSide - 6, kBadgeSide - 6});
    auto badge = UIKit::UIGraphicsGetImageFromCurrentImageContext();
    UIKit::UIGraphicsEndImageContext();
    return badge;
  }();
  return image;
}

UIKit::UIImagePtr CloseImage() {
  static const UIKit::UIImagePtr image = [] {
    UIKit::UIGraphicsBeginImageContextWithOptions({kCloseSide, kCloseSide}, false, 0);
    auto* context = UIKit::UIGraphicsGetCurrentContext();
    context->SetRGBStrokeColor(1, 1, 1, 1);
    context->SetLineWidth(2.5);
    context->SetLineCap(CoreGraphics::CGLineCap::Round);
    // The two diagonals are stroked together by the one StrokePath call below.
    context->MoveToPoint(5, 5);
    context->AddLineToPoint(kCloseSide - 5, kCloseSide - 5);
    context->MoveToPoint(kCloseSide - 5, 5);
    context->AddLineToPoint(5, kCloseSide - 5);
    context->StrokePath();
    auto glyph = UIKit::UIGraphicsGetImageFromCurrentImageContext();
    UIKit::UIGraphicsEndImageContext();
    return glyph;
  }();
  return image;
}

}  // namespace QuorvelsLib::NavLauncherImages
