/*
 * Tests percent-escaping. EscapeDataString keeps letters, digits and "-_.!~*'()" and writes other
 * bytes as %XX in upper-case hex. It refuses text over kMaxEscapedTextLength characters.
 * EncodeFormPair and EncodeForm join escaped names and values with '=' and '&' in the order given.
 */
#include "Platform/Net/FormEncoding.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Net {
namespace {

TEST(FormEncoding, EscapeDataStringTable) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"-_.!~*'()", "-_.!~*'()"},  // the kept marks
      {"a b", "a%20b"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"/?#[]@%", "%2F%3F%23%5B%5D%40%25"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\t\r\n", "%09%0D%0A"},
      {std::string("a\0b", 3), "a%00b"},
      {"\x7f", "%7F"},
      {"é", "%C3%A9"},           // UTF-8 bytes, upper-case digits
      {"€", "%E2%82%AC"},
      {"\xF0\x9F\x8E\xB5", "%F0%9F%8E%B5"},  // a character outside the BMP
      {"../..", "..%2F.."},
  };
  // Multi-byte characters are escaped one UTF-8 byte at a time, so "€" yields three escapes.
  for (const auto& c : cases) EXPECT_EQ(EscapeDataString(c.text), c.escaped) << c.text;
}

TEST(FormEncoding, LengthLimitCountsCharactersNotBytes) {
  EXPECT_NO_THROW(EscapeDataString(std::string(kMaxEscapedTextLength, 'a')));
  EXPECT_THROW(EscapeDataString(std::string(kMaxEscapedTextLength + 1, 'a')), std::invalid_argument);
  // 32,766 two-byte characters are 65,532 bytes, and still allowed.
  std::string accents;
  for (std::size_t i = 0; i < kMaxEscapedTextLength; ++i) accents += "é";
  // Each "é" becomes "%C3%A9", six characters, so the output is six times the character count.
  EXPECT_EQ(EscapeDataString(accents).size(), kMaxEscapedTextLength * 6);
  EXPECT_THROW(EscapeDataString(accents + "é"), std::invalid_argument);
  // EncodeFormPair applies the same limit to its value.
  EXPECT_THROW(EncodeFormPair("name", std::string(kMaxEscapedTextLength + 1, 'x')), std::invalid_argument);
}

TEST(FormEncoding, PairsAndFieldsKeepTheirOrder) {
  EXPECT_EQ(EncodeFormPair("user name", "a&b=c"), "user%20name=a%26b%3Dc");
  EXPECT_EQ(EncodeFormPair("empty", ""), "empty=");
  const FormFields fields = {{"b", "2"}, {"a", "1 1"}, {"", ""}, {"pass", "p@ss'(*)!"}};
  // The empty field still gives "="; "@" is escaped while the kept marks in the password pass
  // through.
  EXPECT_EQ(EncodeForm(fields), "b=2&a=1%201&=&pass=p%40ss'(*)!");
  EXPECT_EQ(EncodeForm(FormFields{}), "");
}

}  // namespace
}  // namespace Net
