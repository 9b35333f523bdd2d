/*
 * Builds shared, immutable fonts by pairing a face name with a CGFont of the asked size. The
 * system variants set CGFont's bold or italic flag, and FromName leaves the lookup to CGFont.
 */
#include "Platform/UIKit/UIFont.h"

namespace UIKit {

UIFontPtr UIFont::SystemFontOfSize(CGFloat size) {
  return UIFontPtr(new UIFont("DejaVuSans", CoreGraphics::CGFont(size)));
}

UIFontPtr UIFont::BoldSystemFontOfSize(CGFloat size) {
  return UIFontPtr(new UIFont("DejaVuSans-Bold", CoreGraphics::CGFont(size, true)));
}

UIFontPtr UIFont::ItalicSystemFontOfSize(CGFloat size) {
  return UIFontPtr(new UIFont("DejaVuSans-Oblique", CoreGraphics::CGFont(size, false, true)));
}

UIFontPtr UIFont::FromName(std::string_view name, CGFloat size) {
  return UIFontPtr(new UIFont(std::string(name), CoreGraphics::CGFont::FromName(name, size)));
}

// Keeps this font's name and asks its CGFont for a resized copy, so the original font is left as
// it was.
UIFontPtr UIFont::WithSize(CGFloat size) const { return UIFontPtr(new UIFont(name_, font_.WithSize(size))); }

}  // namespace UIKit
