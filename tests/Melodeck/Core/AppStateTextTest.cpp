#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include "Melodeck/Core/AppStateText.h"


namespace AppState = Melodeck::AppState;
using namespace std::chrono_literals;

TEST(SectionKeyOf, KeysByTheFirstLetterUpperCased) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"  apple", "A"},
      {"\t\n zebra  ", "Z"},
      {"Zebra", "Z"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89"},          // small e with acute → capital É
      {"e\xCC\x81te", "\xC3\x89"},                 // e + combining acute keys as the composed É
      {"\xC3\x9F" "e", "S"},                       // ß upper-cases to SS
      {"\xCE\xB1\xCE\xB2", "\xCE\x91"},            // Greek alpha → capital alpha
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},  // a CJK letter is its own key
      {"\xE2\x80\x83" "beta", "B"},                // em space is white space
      {"1999", "#"},
      {"!Bang", "#"},
      {"(Live)", "#"},
      {"", "#"},
      {"   ", "#"},
      {"\xF0\x9F\x8E\xB5 Song", "#"},              // emoji is not a letter
      {"\xFF\xFE" "abc", "#"},                     // invalid UTF-8 is not a letter
  };
  for (const Case& c : cases) EXPECT_EQ(AppState::SectionKeyOf(c.name), c.key) << "name: " << c.name;
}

TEST(FormatTime, HoursOnlyFromTheHoursComponent) {
  struct Case {
    std::chrono::nanoseconds span;
    const char* text;
  } cases[] = {
      {0s, "0:00"},
      {5s, "0:05"},
      {59min + 59s, "59:59"},
      {1h + 2min + 3s, "1:02:03"},
      {25h + 2min + 3s, "1:02:03"},  // days are dropped
      {24h + 5s, "0:05"},
      {23h + 59min + 59s, "23:59:59"},
      {-(65s), "1:05"},              // magnitudes, no sign
      {-(1h + 2min + 3s), "1:02:03"},
      {1999ms, "0:01"},              // parts of a second are dropped
      {-999ms, "0:00"},
      {std::chrono::nanoseconds::min(), "23:47:16"},
      {std::chrono::nanoseconds::max(), "23:47:16"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppState::FormatTime(c.span), c.text) << c.span.count() << " ns";
}
