/*
 * Implements the helpers by forwarding image and local-time lookups to the platform, and by
 * drawing two centred text lines over an optional background into a 57-pixel bitmap context.
 */
#include "TableDialog/DialogUtilities.h"

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/Foundation/LocalTime.h"

namespace TableDialog {
namespace {

constexpr int kIconPixels = 57;

// Shows `text` with its baseline at height `y`, centred across the icon.
void ShowCentred(CoreGraphics::CGContext& context, std::string_view text, CoreGraphics::CGFloat y) {
  // Draws the text invisibly from the origin first, so the pen's x position afterwards is the
  // text's width. For example, a width of 21 puts the visible text at x = (57 - 21) / 2 = 18.
  context.SetTextDrawingMode(CoreGraphics::CGTextDrawingMode::Invisible);
  context.SetTextPosition(0, 0);
  context.ShowText(text);
  const CoreGraphics::CGFloat width = context.GetTextPosition().X;
  context.SetTextDrawingMode(CoreGraphics::CGTextDrawingMode::Fill);
  context.ShowTextAtPoint((kIconPixels - width) / 2, y, text);
}

}  // namespace

UIKit::UIImagePtr DialogUtilities::ImageFromResource(std::string_view name) { return UIKit::UIImage::FromBundle(name); }

Foundation::DateTime DialogUtilities::ToLocalDateTime(Foundation::DateTime date) { return Foundation::ToLocalTime(date); }

UIKit::UIImagePtr DialogUtilities::MakeTextIcon(const UIKit::UIImagePtr& background, std::string_view top,
                                                std::string_view bottom) {
  CoreGraphics::CGBitmapContext context(kIconPixels, kIconPixels);  // origin bottom-left, y up
  if (background) context.DrawImage({0, 0, kIconPixels, kIconPixels}, *background->CGImage());
  context.SetRGBFillColor(1, 1, 1, 1);
  context.SelectFont("Sans Bold", 10);
  // Baselines are measured from the bottom, so 46 places the small line near the upper edge and 9
  // places the large line near the lower edge.
  ShowCentred(context, top, 46);
  context.SetRGBFillColor(0, 0, 0, 1);
  context.SelectFont("Sans Bold", 32);
  ShowCentred(context, bottom, 9);
  return UIKit::UIImage::FromCGImage(context.CreateImage());
}

}  // namespace TableDialog
