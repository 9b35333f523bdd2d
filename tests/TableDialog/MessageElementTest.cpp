// Message rows: the date texts against a manual clock, the shared layout
// with and without a badge, cell reuse and the tap.

#include <gtest/gtest.h>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/MessageElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/ForeignCellElement.h"
#include "tests/TableDialog/KnownTime.h"

namespace TableDialog {
namespace {

using Foundation::DateTime;

// Each case gives "now" and the message date in UTC, and they are compared as Berlin local days.
// The same day shows the time, the day before shows "Yesterday", a few days back shows the
// weekday, and anything older or in the future shows a short date.
TEST(MessageSummaryViewTest, DateTexts) {
  const struct {
    const char* name;
    const char* nowUtc;
    const char* dateUtc;
    const char* expected;
  } cases[] = {
      // Berlin is UTC+1 in winter: 07:00 UTC is 08:00 there.
      {"earlier today", "2026-03-12 07:00:00", "2026-03-12 06:30:00", "7:30\u202FAM"},
      {"yesterday evening seen at 08:00", "2026-03-12 07:00:00", "2026-03-11 19:00:00", "Yesterday"},
      {"four days ago", "2026-03-12 07:00:00", "2026-03-08 12:00:00", "Sunday"},
      {"three weeks ago", "2026-03-12 07:00:00", "2026-02-19 12:00:00", "2/19/26"},
      {"same day number last month", "2026-03-12 07:00:00", "2026-02-12 06:30:00", "2/12/26"},
      {"tomorrow", "2026-03-12 07:00:00", "2026-03-13 10:00:00", "3/13/26"},
      {"Dec 31 22:00 seen Jan 1 08:00", "2027-01-01 07:00:00", "2026-12-31 21:00:00", "Yesterday"},
  };
  // Pins the locale, the zone and the clock; Set below moves "now" for each case.
  KnownTime time{"Europe/Berlin", "2026-03-12 07:00:00"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    time.Set(c.nowUtc);
    // The last case crosses a year boundary: 21:00 UTC on Dec 31 is 22:00 in Berlin, seen at 08:00
    // on Jan 1, so it is still "Yesterday".
    EXPECT_EQ(MessageSummaryView::DateText(DateTime::Parse(c.dateUtc), DateTime::UtcNow()), c.expected);
  }
}

// With W = 280 and no badge, the subject gets 214 points and the body starts at x 33 and spans
// 247. With 7 messages there is a badge, so the subject shrinks to 175 and the body to 208, and
// the badge sits at x 242. The date keeps the same place in both cases.
TEST(MessageSummaryViewTest, LayoutWithAndWithoutBadge) {
  constexpr UIKit::CGFloat W = 280;
  const auto plain = MessageSummaryView::MakeLayout(W, 0, "Yesterday");
  EXPECT_FALSE(plain.hasBadge);
  EXPECT_EQ(plain.subjectWidth, W - 66);
  EXPECT_EQ(plain.body, UIKit::CGRect(33, 40, W - 33, 34));
  EXPECT_EQ(plain.date.MaxX(), W);
  EXPECT_EQ(plain.senderWidth, W - 33 - plain.date.Width());

  const auto badged = MessageSummaryView::MakeLayout(W, 7, "Yesterday");
  EXPECT_TRUE(badged.hasBadge);
  EXPECT_EQ(badged.subjectWidth, W - 105);
  EXPECT_EQ(badged.body.Width(), W - 72);
  EXPECT_EQ(badged.badge, UIKit::CGRect(W - 38, 32, 18, 16));
  EXPECT_EQ(badged.badgeText, UIKit::CGRect(W - 33, 32, 18, 16));
  EXPECT_EQ(badged.date, plain.date);
}

using MessageElementTest = DialogFixture;

// Twenty foreign rows take the message cell key, so row 20 is offered a cell of another type and
// must replace it. Unlike the load-more row, a tap here raises the handler and leaves the row
// selected.
TEST_F(MessageElementTest, CellOfAnotherMakeIsReplacedAndATapKeepsTheSelection) {
  KnownTime time{"Europe/Berlin", "2026-03-12 07:00:00"};
  Section::ElementList rows;
  for (int i = 0; i < 20; ++i) {
    rows.push_back(std::make_shared<ForeignCellElement>("Foreign", std::string(MessageElement::kCellKey)));
  }
  int taps = 0;
  auto message = std::make_shared<MessageElement>([&](DialogViewController&, UIKit::UITableView&,
                                                      UIKit::NSIndexPath path) {
    EXPECT_EQ(path, UIKit::NSIndexPath(0, 20));
    ++taps;
  });
  message->Sender = "Ada";
  message->Subject = "Minutes";
  message->MessageCount = 3;
  rows.push_back(message);
  auto dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  // The message row's height is the fixed value 78.
  EXPECT_FLOAT_EQ(message->GetHeight(table, {0, 20}), 78);
  table.ScrollToRowAtIndexPath({0, 12}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  table.ScrollToRowAtIndexPath({0, 20}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  auto cell = std::dynamic_pointer_cast<MessageElement::MessageCell>(table.CellForRowAtIndexPath({0, 20}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->View()->Sender(), "Ada");
  EXPECT_EQ(cell->View()->MessageCount(), 3);
  // The summary view fills the cell's content view.
  EXPECT_EQ(cell->View()->Frame(), cell->ContentView()->Bounds());
  EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);

  ui->Tap(*cell);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(table.IndexPathForSelectedRow(), std::optional<UIKit::NSIndexPath>(UIKit::NSIndexPath(0, 20)));
}

}  // namespace
}  // namespace TableDialog
