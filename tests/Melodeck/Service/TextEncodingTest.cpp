// The conversions under the web encoders: UTF-8, UTF-16 and Latin-1.

#include "Melodeck/Service/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace Melodeck {
namespace {

constexpr std::string_view kReplacement = "\uFFFD";

std::string Replacements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kReplacement;
  return text;
}

// One U+FFFD per maximal ill-formed subpart, valid UTF-8 unchanged.
TEST(TextEncodingTest, IllFormedUtf8BecomesOneReplacementPerSubpart) {
  struct Case {
    std::string text, valid;
  };
  const Case cases[] = {
      {"plain é € \U0001F3B5", "plain é € \U0001F3B5"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x80", Replacements(1)},                      // a lone continuation byte
      {"\xF0\x9F\x8E", Replacements(1)},              // a cut four-byte character
      {"\xE2\x82" "A", Replacements(1) + "A"},        // cut, then a character
      {"\xC0\xAF", Replacements(2)},                  // overlong: C0 never starts a character
      {"\xED\xA0\x80", Replacements(3)},              // an encoded surrogate
      {"\xF4\x90\x80\x80", Replacements(4)},          // beyond U+10FFFF
      {"\xFF" "a\xFE", Replacements(1) + "a" + Replacements(1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.text;
    EXPECT_EQ(Utf8FromUtf16(Utf16FromUtf8(c.text)), c.valid) << c.text;
  }
}

TEST(TextEncodingTest, UnpairedSurrogatesBecomeReplacements) {
  EXPECT_EQ(Utf8FromUtf16(u"\xD83C\xDFB5"), "\U0001F3B5");
  EXPECT_EQ(Utf8FromUtf16(std::u16string{0xD83C, u'x'}), "\uFFFDx");
  EXPECT_EQ(Utf8FromUtf16(std::u16string{0xDFB5, 0xD83C}), Replacements(2));
}

TEST(TextEncodingTest, Latin1HoldsTheFirst256CharactersOnly) {
  EXPECT_EQ(EncodeText("aé\u00FF€\U0001F3B5", TextEncoding::Latin1), "a\xE9\xFF??");
  EXPECT_EQ(EncodeText(u"é", TextEncoding::Utf8), "é");
  EXPECT_EQ(DecodeText("\xE9\xFF", TextEncoding::Latin1), u"é\u00FF");
  EXPECT_EQ(DecodeText("\xC3\xA9\xFF", TextEncoding::Utf8), u"é\uFFFD");
}

}  // namespace
}  // namespace Melodeck
