// The date picker turned by taps, as a person turns its wheels, in a known
// zone and locale.

#include <gtest/gtest.h>

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

using Foundation::DateTime;

class DatePickerTest : public MelodeckTest::MainQueueFixture {
 protected:
  // A fixed locale and zone make the formatting and the date arithmetic the same on every machine.
  // Berlin changes clocks on 2024-03-31 and 2024-10-27, and the cases test both days.
  void SetUp() override {
    Foundation::Locale::SetCurrent(Foundation::Locale("en_US"));
    Foundation::TimeZone::SetLocal(Foundation::TimeZone("Europe/Berlin"));
    window_ = UIKit::MakeView<UIWindow>();
    window_->MakeKeyAndVisible();
    // The frame is given as zero size; the picker sets its own height to kHeight, as the last test
    // checks.
    picker_ = UIKit::MakeView<UIDatePicker>(CGRect(0, 100, 0, 0));
    window_->AddSubview(picker_);
    picker_->AddTarget(UIControlEventValueChanged, [this](UIControl&) { ++changes_; });
  }
  // Taps wheel `column` (0-2) above (-1) or below (+1) the selection band.
  void Turn(int column, int direction) {
    // Settle first so the previous turn has finished before the next tap.
    ui_.Settle();
    // The picker is taken as 320 points wide in three wheels; +50 lands inside wheel `column`. y
    // is the picker top (100) plus half its height, moved 60 points above or below the band.
    ui_.TapAt({column * 320.0 / 3 + 50, 100 + UIDatePicker::kHeight / 2 + direction * 60.0});
  }

  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<UIDatePicker> picker_;
  MelodeckTest::UIKitDriver ui_{nullptr};
  int changes_ = 0;
};

TEST_F(DatePickerTest, TurnsEachWheelOneStepAndReportsTheChange) {
  struct Case {
    UIDatePickerMode mode;
    const char* start;
    int column, direction;
    const char* expected;
  };
  // Start and expected times are compared as formatted strings, read in UTC. For example,
  // 2024-03-31 11:00 is 13:00 summer time in Berlin; one month back gives 2024-02-29 12:00, which
  // is 13:00 winter time, so the local time is kept.
  const Case cases[] = {
      {UIDatePickerMode::Date, "2024-01-31 11:00:00", 0, +1, "2024-02-29 11:00:00"},  // month, clamped
      {UIDatePickerMode::Date, "2024-03-31 11:00:00", 0, -1, "2024-02-29 12:00:00"},  // local 13:00 kept
      {UIDatePickerMode::Date, "2024-12-31 22:00:00", 1, +1, "2025-01-01 22:00:00"},  // day
      {UIDatePickerMode::Date, "2024-03-30 11:00:00", 1, +1, "2024-03-31 10:00:00"},  // day, local 12:00 kept
      {UIDatePickerMode::Date, "2024-10-27 11:00:00", 1, -1, "2024-10-26 10:00:00"},  // back, local 12:00 kept
      {UIDatePickerMode::Date, "2024-02-29 11:00:00", 2, +1, "2025-02-28 11:00:00"},  // year
      {UIDatePickerMode::Time, "2024-03-31 00:30:00", 0, +1, "2024-03-31 01:30:00"},  // hour over the jump
      {UIDatePickerMode::Time, "2024-03-31 00:30:00", 1, -1, "2024-03-31 00:29:00"},  // minute
      {UIDatePickerMode::Time, "2024-03-31 00:30:00", 2, +1, "2024-03-31 12:30:00"},  // AM to PM
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " wheel " + std::to_string(c.column));
    picker_->SetDatePickerMode(c.mode);
    picker_->SetDate(DateTime::Parse(c.start));
    changes_ = 0;
    Turn(c.column, c.direction);
    EXPECT_EQ(picker_->Date().Format(), c.expected);
    // Each turn must send exactly one value change.
    EXPECT_EQ(changes_, 1);
  }
}

TEST_F(DatePickerTest, KeepsTurnsAboveTheMinimumButNotDatesSetInCode) {
  const DateTime minimum = DateTime::FromParts(2010, 1, 1);
  picker_->SetMinimumDate(minimum);
  picker_->SetDate(DateTime::FromParts(2009, 6, 1));
  // A date set in code below the minimum is kept and sends no event; only turns are held at the
  // minimum.
  EXPECT_EQ(picker_->Date(), DateTime::FromParts(2009, 6, 1));  // set in code: kept
  EXPECT_EQ(changes_, 0);
  // One day back from 2009-06-01 is still below the minimum, so the turn clamps to the minimum and
  // counts as a change.
  Turn(1, -1);
  EXPECT_EQ(picker_->Date(), minimum);
  EXPECT_EQ(changes_, 1);
  Turn(2, -1);  // already at the minimum: nothing changes
  EXPECT_EQ(picker_->Date(), minimum);
  EXPECT_EQ(changes_, 1);
  Turn(1, +1);
  EXPECT_EQ(picker_->Date(), DateTime::FromParts(2010, 1, 2));
  // The frame was made with height 0, but the picker keeps its own fixed height.
  EXPECT_EQ(picker_->Frame().Size.Height, UIDatePicker::kHeight);
}

}  // namespace
}  // namespace UIKit
