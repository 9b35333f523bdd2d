/*
 * Draws one message summary. DrawRect turns the stored date into text with DateText at the moment
 * of drawing, hands that text and the view's width to MakeLayout, and paints the badge, date,
 * sender, subject, body and dot into the boxes it gets back. Update stores the fields and asks for
 * one redraw; the setters alone never do. The fonts and the dot's gradient are function-local
 * statics shared by every view.
 */
#include "TableDialog/MessageSummaryView.h"

#include <array>

#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "TableDialog/GraphicsUtil.h"
#include "TableDialog/MessageTexts.h"

namespace TableDialog {

using UIKit::CGFloat;
using UIKit::CGRect;

namespace {

constexpr CGFloat kLeft = 33;
constexpr CGFloat kBadgeWidth = 18;
// This is the room kept right of the subject and body when a badge shows: the badge width plus 21,
// 39 in all.
constexpr CGFloat kBadgeReserve = kBadgeWidth + 21;
constexpr CGFloat kDatePadding = 26;
constexpr std::int64_t kDaySeconds = 24 * 3600;

// Made once, on first use.
struct Fonts {
  UIKit::UIFontPtr sender = UIKit::UIFont::BoldSystemFontOfSize(19);
  UIKit::UIFontPtr subject = UIKit::UIFont::SystemFontOfSize(14);
  UIKit::UIFontPtr text = UIKit::UIFont::SystemFontOfSize(13);
  UIKit::UIFontPtr count = UIKit::UIFont::BoldSystemFontOfSize(13);
};
// As a function-local static, the four fonts are made on the first call, and every later call gets
// the same ones.
const Fonts& SharedFonts() {
  static const Fonts fonts;
  return fonts;
}

// The new-message dot: a light blue fading into a deeper one.
const CoreGraphics::CGGradient& DotGradient() {
  static constexpr std::array<CGFloat, 8> kStops = {0.55, 0.78, 1.0, 1.0, 0.05, 0.35, 0.85, 1.0};
  static const CoreGraphics::CGGradient gradient = CoreGraphics::CGGradient::FromComponents(kStops);
  return gradient;
}

std::string Formatted(Foundation::DateTime date, Foundation::NSDateFormatterStyle dateStyle,
                      Foundation::NSDateFormatterStyle timeStyle) {
  Foundation::NSDateFormatter formatter;
  formatter.SetDateStyle(dateStyle);
  formatter.SetTimeStyle(timeStyle);
  return formatter.StringFromDate(date);
}

}  // namespace

MessageSummaryView::Layout MessageSummaryView::MakeLayout(CGFloat width, int messageCount, std::string_view dateText) {
  Layout layout;
  layout.hasBadge = messageCount > 0;
  const CGFloat reserve = layout.hasBadge ? kBadgeReserve : 0;
  // With width 320 and a count of 3, the plate starts at 282 and its text at 287, both 18 wide.
  if (layout.hasBadge) {
    layout.badge = {width - 38, 32, kBadgeWidth, 16};
    layout.badgeText = {width - 33, 32, kBadgeWidth, 16};
  }
  // The date box is flush right and as wide as the text measured in the subject font plus 26. If
  // the text measures 40, dateWidth is 66, the box starts at 254 and the sender gets 320 - 33 - 66
  // = 221.
  const CGFloat dateWidth = UIKit::SizeWithFont(dateText, *SharedFonts().subject).Width + kDatePadding;
  layout.date = {width - dateWidth, 6, dateWidth, 14};
  layout.senderOrigin = {kLeft, 2};
  layout.senderWidth = width - kLeft - dateWidth;
  layout.subjectOrigin = {kLeft, 23};
  // The subject keeps off both margins and the badge: 320 - 66 - 39 = 215 with a badge. The body
  // loses only the left margin and the badge, 248.
  layout.subjectWidth = width - 2 * kLeft - reserve;
  layout.body = {kLeft, 40, width - kLeft - reserve, 34};
  layout.newDot = {10, 32, 12, 12};
  return layout;
}

std::string MessageSummaryView::DateText(Foundation::DateTime date, Foundation::DateTime now) {
  using Style = Foundation::NSDateFormatterStyle;
  const auto zone = Foundation::TimeZone::Local();
  // Whole local dates: the day number alone would take a date a month
  // back for today.
  if (zone.ToLocal(now).Date() == zone.ToLocal(date).Date()) return Formatted(date, Style::None, Style::Short);
  // This is reached only on different local dates. A negative age, from a date after now, gets the
  // short date. Up to exactly 86400 seconds gives the yesterday word. Example: 30 hours back is
  // 108000 seconds, past that limit but under 518400, so the weekday is shown.
  const std::int64_t age = now.SecondsSince(date);
  if (age < 0) return Formatted(date, Style::Short, Style::None);
  if (age <= kDaySeconds) return std::string(MessageTexts::kYesterday);
  if (age < 6 * kDaySeconds) {
    Foundation::NSDateFormatter formatter;
    formatter.SetDateFormat(std::string(MessageTexts::kWeekdayPattern));
    return formatter.StringFromDate(date);
  }
  return Formatted(date, Style::Short, Style::None);
}

MessageSummaryView::MessageSummaryView(UIKit::ViewKey key) : UIView(key) {
  SetBackgroundColor(UIKit::UIColor::WhiteColor());
}

void MessageSummaryView::Update(std::string sender, std::string body, std::string subject, Foundation::DateTime date,
                                bool newFlag, std::int32_t messageCount) {
  SetSender(std::move(sender));
  SetBody(std::move(body));
  SetSubject(std::move(subject));
  SetDate(date);
  SetNewFlag(newFlag);
  SetMessageCount(messageCount);
  SetNeedsDisplay();
}

void MessageSummaryView::DrawRect(const CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const Fonts& fonts = SharedFonts();
  // Now is read on each draw, so the text moves on to yesterday or a weekday only when the view is
  // redrawn.
  const std::string dateText = DateText(date_, Foundation::DateTime::UtcNow());
  const Layout layout = MakeLayout(Bounds().Width(), messageCount_, dateText);

  // Only a positive count draws a badge. Otherwise reserve is 0 and the subject and body take its
  // room.
  if (layout.hasBadge) {
    context->SetFillColor(UIKit::UIColor::GrayColor()->CGColor());
    GraphicsUtil::FillRoundedRect(*context, layout.badge, 3);
    context->SetFillColor(UIKit::UIColor::WhiteColor()->CGColor());
    UIKit::DrawInRect(std::to_string(messageCount_), layout.badgeText, *fonts.count);
  }
  context->SetRGBFillColor(36.0 / 255, 112.0 / 255, 216.0 / 255, 1);
  UIKit::DrawInRect(dateText, layout.date, *fonts.subject, UIKit::UILineBreakMode::Clip, UIKit::UITextAlignment::Left);

  context->SetFillColor(UIKit::UIColor::BlackColor()->CGColor());
  UIKit::DrawAtPoint(sender_, layout.senderOrigin, layout.senderWidth, *fonts.sender,
                     UIKit::UILineBreakMode::TailTruncation);
  UIKit::DrawAtPoint(subject_, layout.subjectOrigin, layout.subjectWidth, *fonts.subject,
                     UIKit::UILineBreakMode::TailTruncation);
  context->SetFillColor(UIKit::UIColor::GrayColor()->CGColor());
  UIKit::DrawInRect(body_, layout.body, *fonts.text, UIKit::UILineBreakMode::TailTruncation,
                    UIKit::UITextAlignment::Left);

  if (newFlag_) {
    // Clipping to the dot's circle lets the gradient, run corner to corner across its box, fill
    // only the circle. Restoring the state keeps the clip from outlasting the dot.
    context->SaveGState();
    context->AddEllipseInRect(layout.newDot);
    context->Clip();
    context->DrawLinearGradient(DotGradient(), {layout.newDot.MinX(), layout.newDot.MinY()},
                                {layout.newDot.MaxX(), layout.newDot.MaxY()},
                                CoreGraphics::kCGGradientDrawsAfterEndLocation);
    context->RestoreGState();
  }
}

}  // namespace TableDialog
