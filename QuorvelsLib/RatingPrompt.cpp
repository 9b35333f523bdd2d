/*
 * Keeps the rating counters in their own user-defaults store and decides, at each launch and each
 * use, whether to show the review alert. RegisterLaunch records the identifier and the review
 * address, and restarts the counters for a new bundle version. Both RegisterLaunch and RegisterUse
 * check first and count afterwards, so a use counts toward the next check, not its own.
 * OnAlertButton turns prompting off, records a rating, or restarts the counters.
 */
#include "QuorvelsLib/RatingPrompt.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Net/FormEncoding.h"
#include "Platform/Net/UrlRedaction.h"
#include "Platform/UIKit/UIApplication.h"
#include "QuorvelsLib/MainThread.h"

namespace QuorvelsLib {

namespace {

// Keys of the rating store.
constexpr std::string_view kUseCountKey = "UseCount";
// These names are what the store holds: renaming one reads a fresh entry and drops what was
// counted under the old name.
constexpr std::string_view kFirstUseDateKey = "FirstUsedDate";
constexpr std::string_view kPromptEnabledKey = "AskEnabled";
constexpr std::string_view kHasRatedKey = "HasRatedTheApp";
constexpr std::string_view kVersionKey = "VersionOfTheCounters";

// What the user sees; "{}" is where the application's name goes.
constexpr std::string_view kTitleFormat = "Review {}";
// Two slots: FillIn puts the name in the first, and a second FillIn puts kMessageSentence in the
// one that remains.
constexpr std::string_view kMessageFormat = "If {} plays the music you love, would you tell others in a short review? {}";
constexpr std::string_view kMessageSentence = "It takes less than a minute, and it helps a lot.";
constexpr std::string_view kDeclineTitle = "No, don't ask again";
constexpr std::string_view kLaterTitle = "Maybe later";

// The store's review page; "{}" is where the escaped identifier goes.
constexpr std::string_view kReviewAddressFormat =
    "https://reviews.melodeck.example/apps/{}/write-review?source=in-app&kind=software&sort=newest&first-page=1";

constexpr std::string_view kLogLaunch = "Rating prompt: launch counted, uses so far: ";
constexpr std::string_view kLogBadDate = "Rating prompt: unreadable first-use date, counting afresh: ";
constexpr std::string_view kLogOpening = "Rating prompt: opening the review page ";

constexpr std::int64_t kSecondsPerDay = 86'400;

// `format` with its first "{}" replaced by `value`.
std::string FillIn(std::string_view format, std::string_view value) {
  std::string text(format);
  // Only the first "{}" is replaced; text without one comes back unchanged.
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// Process state, main thread only.
std::string appId;
std::string reviewAddress;
bool alertShowing = false;

// set receives the store and the key, so each setter passes only the one store call it needs.
void Write(std::string_view key, auto set) {
  auto& store = RatingPrompt::Defaults();
  set(store, key);
  store.Synchronize();
}

}  // namespace

Foundation::NSUserDefaults& RatingPrompt::Defaults() { return Foundation::NSUserDefaults::Named(kStoreName); }

std::int32_t RatingPrompt::UseCount() {
  const std::int64_t count = Defaults().IntegerForKey(kUseCountKey);
  // Stored values outside 0 to the largest int32 are clamped: -3 reads as 0, and 5,000,000,000
  // reads as 2,147,483,647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

void RatingPrompt::SetUseCount(std::int32_t count) {
  Write(kUseCountKey, [count](auto& store, auto key) { store.SetInteger(key, count); });
}

std::optional<Foundation::DateTime> RatingPrompt::FirstUseDate() {
  const auto text = Defaults().StringForKey(kFirstUseDateKey);
  return text ? Foundation::DateTime::TryParse(*text) : std::nullopt;
}

void RatingPrompt::SetFirstUseDate(const Foundation::DateTime& date) {
  Write(kFirstUseDateKey, [&date](auto& store, auto key) { store.SetString(key, date.Format()); });
}

bool RatingPrompt::PromptEnabled() { return Defaults().BoolForKey(kPromptEnabledKey); }
void RatingPrompt::SetPromptEnabled(bool enabled) {
  Write(kPromptEnabledKey, [enabled](auto& store, auto key) { store.SetBool(key, enabled); });
}

bool RatingPrompt::HasRated() { return Defaults().BoolForKey(kHasRatedKey); }
void RatingPrompt::SetHasRated(bool rated) {
  Write(kHasRatedKey, [rated](auto& store, auto key) { store.SetBool(key, rated); });
}

const std::string& RatingPrompt::AppId() { return appId; }
const std::string& RatingPrompt::ReviewAddress() { return reviewAddress; }
bool RatingPrompt::AlertShowing() { return alertShowing; }

void RatingPrompt::RegisterLaunch(std::string_view id) {
  appId = std::string(id);
  reviewAddress = FillIn(kReviewAddressFormat, Net::EscapeDataString(appId));
  const std::string version = Foundation::NSBundle::MainBundle().Version();
  // Also true on the very first launch, when no version is stored yet.
  if (Defaults().StringForKey(kVersionKey) != version) {
    ResetCounters();
    Write(kVersionKey, [&version](auto& store, auto key) { store.SetString(key, version); });
  }
  // Checked before counting: after a reset the count is 0, so a new version never prompts on its
  // first launch.
  CheckAndPrompt();
  CountUse();
  Foundation::Log(kLogLaunch, UseCount());
}

void RatingPrompt::RegisterUse() {
  // The play queue counts plays under its command lock: never wait here.
  RunOnMainThread([] {
    CheckAndPrompt();
    CountUse();
  });
}

void RatingPrompt::CountUse() {
  // The store may hold any number: at the largest count it stays there.
  const std::int32_t count = UseCount();
  if (count < std::numeric_limits<std::int32_t>::max()) SetUseCount(count + 1);
}

void RatingPrompt::CheckAndPrompt() {
  if (ShouldPrompt()) ShowPrompt();
}

bool RatingPrompt::ShouldPrompt() {
  // No second alert while one is up, none after a rating, and none after a decline.
  if (alertShowing || HasRated() || !PromptEnabled()) return false;
  const auto firstUse = FirstUseDate();
  if (!firstUse) {
    Foundation::Log(kLogBadDate, Defaults().StringForKey(kFirstUseDateKey).value_or("(none)"));
    ResetCounters();
    return false;
  }
  // Whole days, rounded down: 129,600 s since first use is 1 day and 86,399 s is 0; a first use in
  // the future counts as 0.
  const std::int64_t days =
      std::max<std::int64_t>(0, (Foundation::DateTime::UtcNow().Seconds() - firstUse->Seconds()) / kSecondsPerDay);
  return days >= DaysBeforePrompt && UseCount() >= UsesBeforePrompt;
}

void RatingPrompt::ResetCounters() {
  SetUseCount(0);
  SetFirstUseDate(Foundation::DateTime::UtcNow());
  SetPromptEnabled(true);
  SetHasRated(false);
}

void RatingPrompt::ShowPrompt() {
  // Set before the alert shows, so any check made while it is up answers false; OnAlertButton
  // clears it.
  alertShowing = true;
  const std::string name = Foundation::NSBundle::MainBundle().Name();
  const std::string title = FillIn(kTitleFormat, name);
  // The buttons come in the order the constants number them: decline as the cancel button, then
  // the title as the rate button, then later.
  auto alert = UIKit::MakeView<UIKit::UIAlertView>(title, FillIn(FillIn(kMessageFormat, name), kMessageSentence),
                                                   std::string(kDeclineTitle),
                                                   std::vector<std::string>{title, std::string(kLaterTitle)});
  alert->AddClickedHandler(AlertHandler());
  alert->Show();
}

const UIKit::UIAlertView::Handler& RatingPrompt::AlertHandler() {
  static const UIKit::UIAlertView::Handler handler = [](UIKit::UIAlertView& alert, int index) {
    OnAlertButton(alert, index);
  };
  return handler;
}

void RatingPrompt::OnAlertButton(UIKit::UIAlertView&, int buttonIndex) {
  // Cleared for every answer, an unknown index included, so later checks may prompt again.
  alertShowing = false;
  switch (buttonIndex) {
    case kDeclineButton:
      // Stays off until a new bundle version restarts the counters.
      SetPromptEnabled(false);
      break;
    case kRateButton:
      SetHasRated(true);
      Foundation::Log(kLogOpening, Net::RedactUrl(reviewAddress));
      // What the platform answers changes nothing: the user was sent there.
      UIKit::UIApplication::SharedApplication().OpenUrl(reviewAddress);
      break;
    case kLaterButton:
      // Use count 0 and first use now, so both thresholds must be met again before the next alert.
      ResetCounters();
      break;
    default:
      break;
  }
}

}  // namespace QuorvelsLib
