#pragma once
// Draws a mail-style summary: sender, date, subject, two lines of body, a
// count badge and a new-message dot. Where each piece goes comes from
// Layout, which drawing and tests share. Date texts use the current locale
// and local zone at drawing time. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIView.h"

namespace TableDialog {

class MessageSummaryView : public UIKit::UIView {
 public:
  // Where the pieces of a summary go in a view `width` wide.
  struct Layout {
    bool hasBadge = false;
    UIKit::CGRect badge;      // the rounded grey plate
    UIKit::CGRect badgeText;  // the count on it
    UIKit::CGRect date;
    UIKit::CGPoint senderOrigin;
    UIKit::CGFloat senderWidth = 0;
    UIKit::CGPoint subjectOrigin;
    UIKit::CGFloat subjectWidth = 0;
    UIKit::CGRect body;
    UIKit::CGRect newDot;
  };
  // `dateText` is the text DateText gives; its width decides the date's box.
  static Layout MakeLayout(UIKit::CGFloat width, int messageCount, std::string_view dateText);
  // The date as shown at `now` (both UTC): its short time on the same
  // local day, the word for yesterday within the last 24 hours, the weekday
  // within six days, else (also for any later day) the short date.
  static std::string DateText(Foundation::DateTime date, Foundation::DateTime now);

  MessageSummaryView(UIKit::ViewKey key);

  const std::string& Sender() const noexcept { return sender_; }
  void SetSender(std::string sender) { sender_ = std::move(sender); }
  const std::string& Body() const noexcept { return body_; }
  void SetBody(std::string body) { body_ = std::move(body); }
  const std::string& Subject() const noexcept { return subject_; }
  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  Foundation::DateTime Date() const noexcept { return date_; }
  void SetDate(Foundation::DateTime date) noexcept { date_ = date; }
  bool NewFlag() const noexcept { return newFlag_; }
  void SetNewFlag(bool newFlag) noexcept { newFlag_ = newFlag; }
  std::int32_t MessageCount() const noexcept { return messageCount_; }
  void SetMessageCount(std::int32_t count) noexcept { messageCount_ = count; }

  // Stores the six values and asks for a redraw.
  void Update(std::string sender, std::string body, std::string subject, Foundation::DateTime date, bool newFlag,
              std::int32_t messageCount);

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  std::string sender_;
  std::string body_;
  std::string subject_;
  Foundation::DateTime date_;
  bool newFlag_ = false;
  std::int32_t messageCount_ = 0;
};

}  // namespace TableDialog
