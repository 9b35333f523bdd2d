// TrimWhiteSpace: Unicode white space off both ends of UTF-8 text.

#include <gtest/gtest.h>

#include "Melodeck/Service/TrimWhiteSpace.h"

namespace Melodeck {
namespace {

TEST(TrimWhiteSpaceTest, Cases) {
  struct Case {
    std::string_view text, trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b  ", "a b"},
      {"\u00a0Zoë\u3000", "Zoë"},
      {"\u2009\u202fthin\u2028", "thin"},
      {"é", "é"},            // a letter that ends in a continuation byte
      {"\xc2", "\xc2"},      // a cut sequence is kept
      {"x\xe2\x80", "x\xe2\x80"},
      {"\u200b", "\u200b"},  // zero-width space is not white space
      // Overlong forms of a space and a tab are not valid UTF-8: kept.
      {"\xc0\xa0" "a\xc0\x89", "\xc0\xa0" "a\xc0\x89"},
      {"\xe0\x80\xa0" "a\xe0\x80\xa0", "\xe0\x80\xa0" "a\xe0\x80\xa0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimWhiteSpace(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace Melodeck
