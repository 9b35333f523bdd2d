#pragma once
// AppState's text helpers: the list-index key of a name and the time texts
// (defined in AppStateText.cpp). See AppState.h for the rest of the hub.
// Threads: any.

#include <chrono>
#include <string>
#include <string_view>

namespace Melodeck::AppState {

// The list-index key of a name: the first character of the trimmed,
// upper-cased (user's locale) text when it is a letter, else a fixed key
// that collects everything else. Never throws; invalid UTF-8 is not a letter.
std::string SectionKeyOf(std::string_view text);
// The key of names that do not begin with a letter.
inline constexpr std::string_view NonLetterSectionKey = "#";

// "H:MM:SS" when the span's hours component (0 to 23; days are dropped) is
// at least 1, else "M:SS". Magnitudes only: a negative span shows like the
// positive one. Parts of a second are dropped.
std::string FormatTime(std::chrono::nanoseconds span);

}  // namespace Melodeck::AppState
