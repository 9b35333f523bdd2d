#pragma once
// Stands in for the platform's string measuring and drawing: how big a text
// is in a font, alone on one line or wrapped into a box, and drawing it into
// the current context in the current fill colour.
//
// Sizes are rounded up to whole points, as the platform's are. Wrapping
// fits whole lines: a box too low for the text keeps only the lines that
// fit (at least one); the truncating modes end the last kept line with an
// ellipsis, Clip cuts it off. Main thread (drawing) or any thread
// (measuring).
//
// A control character draws as a space. Text on one line (the one-line
// measures and draws, and a layout of at most one line) is one line: its
// line breaks draw as spaces too. Wrapped text breaks its lines at newlines.

#include <string_view>

#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

enum class UILineBreakMode {
  WordWrap = 0, CharacterWrap = 1, Clip = 2, HeadTruncation = 3, TailTruncation = 4, MiddleTruncation = 5
};
enum class UITextAlignment { Left = 0, Center = 1, Right = 2 };

// One unbounded line.
CGSize SizeWithFont(std::string_view text, const UIFont& font);
// One line at most `width` wide, shortened by `mode`.
CGSize SizeWithFont(std::string_view text, const UIFont& font, CGFloat width, UILineBreakMode mode);
// Wrapped within `constraint` by `mode`.
CGSize SizeWithFont(std::string_view text, const UIFont& font, CGSize constraint,
                    UILineBreakMode mode = UILineBreakMode::WordWrap);

// Draw in the current context (UIGraphicsGetCurrentContext); each returns the
// size drawn. Nothing is drawn outside a drawing context.
CGSize DrawAtPoint(std::string_view text, CGPoint point, const UIFont& font);
CGSize DrawAtPoint(std::string_view text, CGPoint point, CGFloat width, const UIFont& font, UILineBreakMode mode);
CGSize DrawInRect(std::string_view text, const CGRect& rect, const UIFont& font,
                  UILineBreakMode mode = UILineBreakMode::WordWrap, UITextAlignment alignment = UITextAlignment::Left);

// The layout the functions above use, for views that keep one (labels):
// `width` none means unbounded lines; `maxLines` 0 means no limit, 1 one
// line with every line break shown as a space.
CoreGraphics::CGTextLayout MakeTextLayout(std::string_view text, const UIFont& font, std::optional<CGFloat> width,
                                          UILineBreakMode mode, UITextAlignment alignment, int maxLines);
// Whole lines of `font` that fit in `height` (at least 1; 0 for no limit
// when the height is unbounded).
int LinesFitting(const UIFont& font, CGFloat height);

}  // namespace UIKit
