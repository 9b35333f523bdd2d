#pragma once
// The program's own texts of the start-up and the now-playing tick, in one
// place.

#include <string_view>

namespace Melodeck::AppTexts {

// Both time texts while nothing plays (four characters).
inline constexpr std::string_view ZeroTime = "0:00";
// Put before the remaining time (one character).
inline constexpr std::string_view RemainingPrefix = "-";
// The remaining time of a song whose length is not known, prefix included.
inline constexpr std::string_view UnknownRemainingTime = "--:--";
// Logged when the sound output changes its route.
inline constexpr std::string_view RouteChanged = "Audio route changed";
// The program's identifier at the review site the rating prompt opens
// (nine characters).
inline constexpr std::string_view StoreIdentifier = "417305962";

// The one alert when the library database cannot be opened.
inline constexpr std::string_view DatabaseUnusableTitle = "Library unavailable";
inline constexpr std::string_view DatabaseUnusableMessage =
    "The library database could not be opened, so the lists stay empty. The file was left as it is.";
inline constexpr std::string_view DatabaseUnusableButton = "OK";

// The command line.
inline constexpr std::string_view Usage = "usage: melodeck [--service URL]";

}  // namespace Melodeck::AppTexts
