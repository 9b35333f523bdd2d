// The rating prompt on the manual clock in a temporary app root: launches
// and uses counted, when the alert comes, what each of its buttons does, and
// what survives a reload of the store. Every row runs under two time zones:
// the prompt counts whole UTC days, so the zone never matters.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/RatingPrompt.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using namespace std::chrono_literals;
using Foundation::DateTime;

// An identifier that must be escaped to sit in an address.
constexpr std::string_view kAppId = "melodeck/42 x";
// The percent-encoded form of kAppId, as it must appear as one path segment of the review address.
constexpr std::string_view kEscapedAppId = "melodeck%2F42%20x";

// Sets TZ for the test's lifetime.
class ScopedTimeZone {
 public:
  // getenv's result is copied into previous_, since the pointer may no longer be valid after
  // setenv.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // tzset makes the C library's local time follow the new TZ at once.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      // TZ was unset before the test, so it is removed rather than set to some value.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// Each test runs once per time-zone parameter.
class RatingPromptTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->MakeKeyAndVisible();
    // The shown alerts are kept across tests; clearing them lets ShownAlerts() count only this
    // test's alerts.
    UIKit::UIAlertView::ResetShownAlerts();
    // Pins the app version to 1.0; a test that changes it relies on TearDown's restore.
    Foundation::NSBundle::MainBundle().SetInfoDictionaryValue(Foundation::NSBundle::kVersionKey, "1.0");
  }
  void TearDown() override {
    // Leave no prompt showing for the next test.
    for (const auto& alert : UIKit::UIAlertView::VisibleAlerts()) alert->TapButton(RatingPrompt::kLaterButton);
    UIKit::UIAlertView::ResetShownAlerts();
    Foundation::NSBundle::MainBundle().RestoreInfoDictionary();
  }

  // A launch of a new process, as the start-up makes it: the class's own
  // thresholds for the launch check, then 0 days and 10 uses.
  void Launch() {
    RatingPrompt::UsesBeforePrompt = 5;
    RatingPrompt::DaysBeforePrompt = 1;
    // The launch is checked against the 5-use and 1-day thresholds set just above; the use
    // thresholds are then set for RegisterUse.
    RatingPrompt::RegisterLaunch(kAppId);
    RatingPrompt::UsesBeforePrompt = 10;
    RatingPrompt::DaysBeforePrompt = 0;
    // Runs work posted to the main queue, where counting and alerts happen.
    ui_.Settle();
  }
  void Use(int times = 1) {
    for (int i = 0; i < times; ++i) RatingPrompt::RegisterUse();
    ui_.Settle();
  }
  static std::size_t Prompts() { return UIKit::UIAlertView::VisibleAlerts().size(); }
  // Requires exactly one visible alert, then taps the button at the given index through the
  // driver, so the alert's own button handling runs.
  void Answer(int button) {
    const auto alerts = UIKit::UIAlertView::VisibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    ui_.Tap(*alerts.front()->Buttons().at(button));
  }

  // Members are built in declaration order, so TZ is set before the main queue, manual clock and
  // app root exist, and restored only after they are destroyed.
  ScopedTimeZone zone_{GetParam()};
  MelodeckTest::ScopedMainQueue mainQueue_;
  MelodeckTest::ScopedManualClock clock_;
  MelodeckTest::TempAppRoot root_;
  std::shared_ptr<UIKit::UIWindow> window_;
  MelodeckTest::UIKitDriver ui_;
};

TEST_P(RatingPromptTest, AFreshInstallCountsTheLaunchAndShowsNothing) {
  Launch();
  EXPECT_EQ(RatingPrompt::UseCount(), 1);
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_TRUE(RatingPrompt::PromptEnabled());
  EXPECT_FALSE(RatingPrompt::HasRated());
  // The manual clock does not move by itself, so the first-use date equals the current time
  // exactly.
  EXPECT_EQ(RatingPrompt::FirstUseDate(), DateTime::UtcNow());
  EXPECT_EQ(RatingPrompt::AppId(), kAppId);
}

TEST_P(RatingPromptTest, ALaunchAfterFiveUsesAndAWholeDayPrompts) {
  Launch();
  Use(4);  // 5 uses with the launch
  EXPECT_EQ(Prompts(), 0u);

  // Together with the following 1s, this makes exactly 24 hours, and the outcome must be the same
  // in both zones.
  clock_->Advance(23h + 59min + 59s);  // not yet a whole day
  Launch();
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_EQ(RatingPrompt::UseCount(), 6);

  clock_->Advance(1s);
  Launch();
  // The third launch sees 6 counted uses and a whole day passed, so the alert shows.
  EXPECT_EQ(Prompts(), 1u);
  EXPECT_EQ(RatingPrompt::UseCount(), 7);  // the launch counts after the check
  const auto alert = UIKit::UIAlertView::VisibleAlerts().front();
  EXPECT_EQ(alert->NumberOfButtons(), 3);
  EXPECT_EQ(alert->CancelButtonIndex(), RatingPrompt::kDeclineButton);
  // The alert's title and its rate button carry the same text.
  EXPECT_EQ(alert->Title(), alert->ButtonTitle(RatingPrompt::kRateButton));
  EXPECT_NE(alert->Title().find("Melodeck"), std::string::npos);
}

TEST_P(RatingPromptTest, TenUsesPromptAtTheNextPlayAndOnlyOnce) {
  Launch();
  Use(9);
  EXPECT_EQ(RatingPrompt::UseCount(), 10);
  EXPECT_EQ(Prompts(), 0u);
  // The use after the count reaches 10 brings the alert; at a count of 10, none showed.
  Use();
  EXPECT_EQ(Prompts(), 1u);
  EXPECT_EQ(RatingPrompt::UseCount(), 11);
  EXPECT_TRUE(RatingPrompt::AlertShowing());
  // While the alert shows, uses still count but no second alert opens; ShownAlerts counts every
  // alert shown in the test.
  Use(3);  // counted, no second alert
  EXPECT_EQ(RatingPrompt::UseCount(), 14);
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
}

TEST_P(RatingPromptTest, UsesFromAnotherThreadAreCountedOnTheMainThread) {
  Launch();
  // RegisterUse from a thread other than the main one posts its work to the main queue.
  std::thread player([] { RatingPrompt::RegisterUse(); });
  player.join();
  // join only ends the thread; the posted count runs at the next Settle.
  EXPECT_EQ(RatingPrompt::UseCount(), 1);  // posted, not yet run
  ui_.Settle();
  EXPECT_EQ(RatingPrompt::UseCount(), 2);
}

TEST_P(RatingPromptTest, DecliningStopsThePromptForGood) {
  Launch();
  Use(10);
  Answer(RatingPrompt::kDeclineButton);
  EXPECT_FALSE(RatingPrompt::AlertShowing());
  EXPECT_FALSE(RatingPrompt::PromptEnabled());
  Use(20);
  // Two days and 20 more uses would meet both thresholds, yet declining keeps the prompt off.
  clock_->Advance(48h);
  Launch();
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
}

TEST_P(RatingPromptTest, RatingOpensTheReviewPageAndANewVersionBringsThePromptBack) {
  Launch();
  Use(10);
  {
    MelodeckTest::LogCapture log;
    Answer(RatingPrompt::kRateButton);
    // No line logged during the rate tap may contain a '?'.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find('?'), std::string::npos) << line;
  }
  EXPECT_TRUE(RatingPrompt::HasRated());
  const auto opened = UIKit::UIApplication::SharedApplication().OpenedUrls();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), RatingPrompt::ReviewAddress());
  EXPECT_EQ(opened.back().rfind("https://", 0), 0u);
  EXPECT_NE(opened.back().find(std::string("/") + std::string(kEscapedAppId) + "/"), std::string::npos);
  Use(20);
  EXPECT_EQ(Prompts(), 0u);

  // A new version string makes the next launch reset the rated flag, the enabled flag and the
  // count, so the count is 1 from that launch alone.
  Foundation::NSBundle::MainBundle().SetInfoDictionaryValue(Foundation::NSBundle::kVersionKey, "1.1");
  Launch();
  EXPECT_FALSE(RatingPrompt::HasRated());
  EXPECT_TRUE(RatingPrompt::PromptEnabled());
  EXPECT_EQ(RatingPrompt::UseCount(), 1);
  Use(10);
  EXPECT_EQ(Prompts(), 1u);
}

TEST_P(RatingPromptTest, LaterCountsAfresh) {
  Launch();
  Use(10);
  // The hour passes before "Later", so the reset first-use date is the time of the answer, not of
  // the launch.
  clock_->Advance(1h);
  Answer(RatingPrompt::kLaterButton);
  // Later zeroes the count, so 10 uses show nothing and the use after them brings the alert.
  EXPECT_EQ(RatingPrompt::UseCount(), 0);
  EXPECT_EQ(RatingPrompt::FirstUseDate(), DateTime::UtcNow());
  Use(10);
  EXPECT_EQ(Prompts(), 0u);
  Use();
  EXPECT_EQ(Prompts(), 1u);
}

TEST_P(RatingPromptTest, CountsSurviveAReloadOfTheStore) {
  Launch();
  Use(3);
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();  // only what was written to disk
  // 4 is the launch plus three uses, so each of them was written through to the file.
  EXPECT_EQ(RatingPrompt::UseCount(), 4);
  EXPECT_TRUE(RatingPrompt::PromptEnabled());
  EXPECT_EQ(RatingPrompt::FirstUseDate(), DateTime::UtcNow());
  Use(7);
  EXPECT_EQ(Prompts(), 1u);
  Answer(RatingPrompt::kDeclineButton);
  // The decline must be on disk too.
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  EXPECT_FALSE(RatingPrompt::PromptEnabled());
}

TEST_P(RatingPromptTest, AnUnreadableFirstUseDateCountsAfresh) {
  Launch();
  Use(20);
  Answer(RatingPrompt::kLaterButton);
  Use(5);
  // Spoil the stored date in the store's file, whatever its key.
  const auto path = RatingPrompt::Defaults().FilePath();
  // The store file is JSON; every value equal to the formatted first-use date is overwritten with
  // text that does not parse as a date.
  nlohmann::json stored = nlohmann::json::parse(std::ifstream(path));
  const std::string date = RatingPrompt::FirstUseDate()->Format();
  for (auto& [key, value] : stored.items()) {
    if (value == date) value = "the 3rd of May";
  }
  std::ofstream(path) << stored.dump();
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  // Unparseable, the date reads as none.
  ASSERT_EQ(RatingPrompt::FirstUseDate(), std::nullopt);

  clock_->Advance(5h);
  MelodeckTest::LogCapture log;
  // The use logs the bad stored text, restarts the count at this use and stamps the date with now.
  // The 5 earlier uses are dropped, and nothing prompts.
  Use();
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_TRUE(log.Contains("the 3rd of May"));
  EXPECT_EQ(RatingPrompt::UseCount(), 1);
  EXPECT_EQ(RatingPrompt::FirstUseDate(), DateTime::UtcNow());
}

TEST_P(RatingPromptTest, AUseCountPastThirtyTwoBitsInTheFileStaysAtTheLargestCount) {
  Launch();
  // Disabled so the uses and the launch below cannot bring an alert.
  RatingPrompt::SetPromptEnabled(false);
  // 12345 only marks the count's value, so its key can be found in the file without knowing the
  // key.
  RatingPrompt::SetUseCount(12345);
  const auto path = RatingPrompt::Defaults().FilePath();
  nlohmann::json stored = nlohmann::json::parse(std::ifstream(path));
  for (auto& [key, value] : stored.items()) {
    // A count that does not fit in 32 bits.
    if (value == 12345) value = 99'999'999'999;
  }
  std::ofstream(path) << stored.dump();
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  // Reading clamps the oversized value to the int32 maximum.
  ASSERT_EQ(RatingPrompt::UseCount(), std::numeric_limits<std::int32_t>::max());
  Use(2);
  Launch();
  EXPECT_EQ(RatingPrompt::UseCount(), std::numeric_limits<std::int32_t>::max()) << "counted on, not wrapped round";
}

// gtest parameter names allow only letters, digits and underscores, so each zone is mapped to a
// plain word.
INSTANTIATE_TEST_SUITE_P(TimeZones, RatingPromptTest, ::testing::Values("UTC", "Pacific/Auckland"),
                         [](const auto& info) { return std::string(info.param == std::string("UTC") ? "Utc" : "Auckland"); });

}  // namespace
}  // namespace QuorvelsLib
