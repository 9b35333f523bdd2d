// The percent-escaping primitive and its decoding twin.

#include "Platform/Net/PercentEscaper.h"

#include <gtest/gtest.h>

#include <string>

namespace Net {
namespace {

TEST(PercentEscaper, KeptSetAndSpaceForm) {
  constexpr auto percent = PercentEscaper::KeepingAlphanumericAnd("-");
  constexpr auto plus = PercentEscaper::KeepingAlphanumericAnd("-", SpaceForm::Plus);
  constexpr auto withSpace = PercentEscaper::Keeping([](unsigned char c) { return c == ' ' || c == 'a'; },
                                                     SpaceForm::Plus);
  EXPECT_EQ(percent.Escaped("a-b c+~"), "a-b%20c%2B%7E");
  EXPECT_EQ(plus.Escaped("a-b c+~"), "a-b+c%2B%7E");
  EXPECT_EQ(withSpace.Escaped("a b"), "a %62");  // a kept space stays a space
  EXPECT_EQ(percent.Escaped(std::string("\0\xff", 2)), "%00%FF");
  EXPECT_EQ(percent.Escaped(""), "");
}

TEST(PercentEscaper, UnescapeTable) {
  struct Case {
    std::string text, plus, percent;  // decoded with SpaceForm::Plus, with SpaceForm::Percent
  };
  const Case cases[] = {
      {"%41%4a%4A", "AJJ", "AJJ"},        // either case of digit
      {"a+b", "a b", "a+b"},
      {"%2B", "+", "+"},                  // an escaped plus is never a space
      {"%4", "%4", "%4"},                 // cut at the end: kept
      {"%", "%", "%"},
      {"%G1%1G", "%G1%1G", "%G1%1G"},     // not hexadecimal: kept
      {"%%41", "%A", "%A"},               // the first % has no digits, the second has
      {"%00%FF", std::string("\0\xff", 2), std::string("\0\xff", 2)},
      {"%C3%A9", "é", "é"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentUnescaped(c.text, SpaceForm::Plus), c.plus) << c.text;
    EXPECT_EQ(PercentUnescaped(c.text, SpaceForm::Percent), c.percent) << c.text;
  }
}

}  // namespace
}  // namespace Net
