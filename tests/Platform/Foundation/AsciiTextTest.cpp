// The one lower-casing, case-blind comparison and blank trimming of protocol
// text.

#include "Platform/Foundation/AsciiText.h"

#include <gtest/gtest.h>

namespace Foundation {
namespace {

TEST(AsciiText, LowersOnlyAsciiLetters) {
  struct Case {
    const char* text;
    const char* lower;
  } cases[] = {
      {"", ""},
      {"HTTP://Music.Example.COM", "http://music.example.com"},
      {"@[`{", "@[`{"},  // the neighbours of 'A'-'Z' and 'a'-'z'
      {"\xC3\x84.JPG", "\xC3\x84.jpg"},  // UTF-8 bytes kept as they are
      {"\xC9I", "\xC9i"},                // nor is a byte above 127 a letter
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiLower(c.text), c.lower) << c.text;
}

TEST(AsciiText, ComparesIgnoringOnlyAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"", "", true},          {"Set-Cookie", "set-cookie", true}, {"Set-Cookie", "Set-Cookie2", false},
      {"@", "`", false},       {"[", "{", false},                  // differ by 32 but are no letters
      {"\xC3\x84", "\xC3\xA4", false},  // no UTF-8 case folding
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiEqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(AsciiText, TrimsSpacesAndTabsAtTheEndsOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""},       {" \t ", ""},           {"a", "a"},         {" \ta b\t ", "a b"},
      {"\r\na\r\n", "\r\na\r\n"},  // a line's end is not a blank
  };
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
}

}  // namespace
}  // namespace Foundation
