// Pictures of a form built from a described object, and of the same form
// with its date row's calendar up, at scale 1 and 2.

#include <gtest/gtest.h>

#include "TableDialog/BindingContext.h"
#include "TableDialog/DateElement.h"
#include "TableDialog/FormAttributes.h"
#include "tests/TableDialog/KnownTime.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace FormScreens {

using Foundation::DateTime;
using Foundation::TypeDescription;
using namespace TableDialog;

struct Concert {
  std::string Band = "The Quiet Hours";
  std::string Venue = "Harbour Hall";
  DateTime Day = DateTime::Parse("2026-02-14 19:00:00");
  bool Reminder = true;
  float Volume = 0.6f;
  static TypeDescription<Concert> FormDescription() {
    return TypeDescription<Concert>("Concert")
        .Field("Band", &Concert::Band, {SectionAttribute{"Concert"}, EntryAttribute{"band"}})
        .Field("Venue", &Concert::Venue, {CaptionAttribute{"Venue"}})
        .Field("Day", &Concert::Day, {DateAttribute{}})
        .Field("Reminder", &Concert::Reminder, {SectionAttribute{"Options", "Reminders come a day early"},
                                                CaptionAttribute{"Remind me"}})
        .Field("Volume", &Concert::Volume, {RangeAttribute{0, 1}});
  }
};

class FormScreenshotTest : public ScreenshotFixture {
 protected:
  // Pins the clock and time zone so the calendar in the second picture opens on the same month and
  // day on every run.
  KnownTime time_{"Europe/Berlin", "2026-02-10 12:00:00"};
};

TEST_F(FormScreenshotTest, AFormAndItsCalendar) {
  Concert concert;
  // The form reads and writes the concert's members in place, so its rows start from the defaults
  // set in Concert above.
  BindingContext form(nullptr, &concert, "Concert");
  Show(std::make_shared<DialogViewController>(form.Root()));
  ExpectLooksLike("form");
  // Tapping the Day row opens its calendar. Settle lets that finish before the second picture is
  // taken.
  ui->Tap(*ui->FindByText("Day"));
  ui->Settle();
  ExpectLooksLike("form-calendar");
}

}  // namespace FormScreens
