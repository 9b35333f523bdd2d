#pragma once
// Asks the user, once the application has been used often enough and for
// long enough, to review it in the store.
//
// The counters live in a user-defaults store of their own (kStoreName, file
// Preferences/<name>.json under the app root), kept per installation:
// how many uses, since when (UTC), whether to ask at all, whether the user
// has reviewed, and the bundle version they count for. A new bundle version
// (and the very first launch) starts them afresh. Every write to the store
// is synchronised at once, so an answer survives a crash.
//
// Whole days are complete 86,400 s periods since the first use, on UTC, so
// no time zone, daylight-saving or locale change moves the prompt.
//
// Thresholds: UsesBeforePrompt and DaysBeforePrompt are read at each check;
// the launch check uses the defaults (5 uses, 1 day), and the start-up sets
// its own afterwards for the checks of later uses.
//
// Threads: main thread, except RegisterUse, which posts itself there from
// other threads without waiting. The state is the process's (static).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertView.h"

namespace QuorvelsLib {

class RatingPrompt {
 public:
  static constexpr std::string_view kStoreName = "feedback";
  // The alert's buttons.
  static constexpr int kDeclineButton = 0;
  static constexpr int kRateButton = 1;
  static constexpr int kLaterButton = 2;

  RatingPrompt() = delete;

  // Uses and whole days since the first use needed before the prompt.
  static inline std::int32_t UsesBeforePrompt = 5;
  static inline std::int32_t DaysBeforePrompt = 1;

  // At start-up: remembers the store identifier of the application, starts
  // the counters afresh for a new bundle version, may prompt, then counts
  // the launch as a use.
  static void RegisterLaunch(std::string_view appId);
  // A use (a play): may prompt, then counts the use. Any thread.
  static void RegisterUse();

  // The store and its entries.
  static Foundation::NSUserDefaults& Defaults();
  static std::int32_t UseCount();
  static void SetUseCount(std::int32_t count);
  // None when the stored text is missing or unreadable.
  static std::optional<Foundation::DateTime> FirstUseDate();
  static void SetFirstUseDate(const Foundation::DateTime& date);
  static bool PromptEnabled();
  static void SetPromptEnabled(bool enabled);
  static bool HasRated();
  static void SetHasRated(bool rated);

  static const std::string& AppId();
  // The review page of AppId() in the store.
  static const std::string& ReviewAddress();
  static bool AlertShowing();

  static void CheckAndPrompt();
  // Whether to prompt now. A first-use date that cannot be read starts the
  // counters afresh (logged) and answers false.
  static bool ShouldPrompt();
  // Use count 0, first use now, prompting on, not rated.
  static void ResetCounters();
  static void ShowPrompt();
  // The alert's answer: decline for good, rate (opens ReviewAddress()), or
  // ask again once the thresholds are met anew.
  static void OnAlertButton(UIKit::UIAlertView& alert, int buttonIndex);

 private:
  // One more use, up to the largest count.
  static void CountUse();
  static const UIKit::UIAlertView::Handler& AlertHandler();
};

}  // namespace QuorvelsLib
