// HTML encoding and decoding, the entity table and the writer forms.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "Melodeck/Service/HtmlEntityTable.h"
#include "Melodeck/Service/WebEncodingUtility.h"

namespace Melodeck {
namespace {

using Web = WebEncodingUtility;

// HtmlEncode escapes <, >, & and the double quote, and writes code points 160 to 255 and the
// fullwidth < and > as decimal references. HtmlAttributeEncode escapes only <, & and the double
// quote, and leaves > and all non-ASCII text alone. The apostrophe passes through both, and an
// ill-formed byte becomes U+FFFD in both.
TEST(HtmlEncodingTest, EncodeTable) {
  struct Case {
    std::string text, encoded, attribute;
  };
  const Case cases[] = {
      {"", "", ""},
      {"plain text", "plain text", "plain text"},
      {"<a href=\"x\">&'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;",
       "&lt;a href=&quot;x&quot;>&amp;'&lt;/a>"},
      {"é ÿ\u00A0", "&#233; &#255;&#160;", "é ÿ\u00A0"},  // 160 to 255 as decimal references
      {"\u0080\u009F€\U0001F3B5", "\u0080\u009F€\U0001F3B5", "\u0080\u009F€\U0001F3B5"},  // copied
      {"\uFF1C\uFF1E", "&#65308;&#65310;", "\uFF1C\uFF1E"},  // fullwidth < and >
      {"\xFF<", "\uFFFD&lt;", "\uFFFD&lt;"},                 // ill-formed input
  };
  for (const Case& c : cases) {
    // Streaming the input after each expectation names the failing row in the report.
    EXPECT_EQ(Web::HtmlEncode(c.text), c.encoded) << c.text;
    EXPECT_EQ(Web::HtmlAttributeEncode(c.text), c.attribute) << c.text;
  }
}

// Decoding runs a single pass: "&amp;lt;" yields "&lt;", not "<". Names are looked up
// case-sensitively, and unknown names are written back. An unfinished hex reference is written
// back with its value in decimal and the x dropped, so "&#x41" becomes "&#65". An empty number
// reads as zero and gives a NUL character. A lone surrogate becomes U+FFFD, while a high surrogate
// followed by a low one combines into one character.
TEST(HtmlEncodingTest, DecodeTable) {
  struct Case {
    std::string text, decoded;
  };
  // For example, "&#x10000;" is 65536, one above the 16-bit range, so it is written back as
  // "&#65536;". "&#2147483646;" stays under the 2^31 - 1 stop but is also above 65535, so it comes
  // back as read.
  const Case cases[] = {
      {"", ""},
      {"no references", "no references"},
      {"&amp;lt;", "&lt;"},  // decoded once
      {"&#65;&#x41;&#X41;", "AAA"},
      {"&#999999;", "&#999999;"},        // above 65535: written back
      {"&#x10000;", "&#65536;"},         // ... in decimal
      {"&foo;&ALPHA;&apos;", "&foo;&ALPHA;&apos;"},
      {"&nbsp;&Alpha;&alpha;&euro;", "\u00A0\u0391\u03B1€"},
      {"&#12", "&#12"},                  // unfinished at the end
      {"&#x41&amp;", "&#65&"},           // unfinished: digits in decimal, no x
      {"&#x&lt;", "&#<"},
      {"&#12a;b", "&#12a;b"},            // not numeric after all
      {std::string("&#;"), std::string("\0", 1)},
      {"&;&", "&;&"},
      {"a & b &", "a & b &"},
      // Numbers stop at 2^31 - 1; a reference that reaches it is written back as read.
      {"&#123456789012345678901234567890;", "&#123456789012345678901234567890;"},
      {"&#xFFFFFFFFFF;", "&#xFFFFFFFFFF;"},
      {"&#xFFFFFFFFFF&lt;", "&#xFFFFFFFFFF<"},
      {"&#99999999999a;", "&#99999999999a;"},
      {"&#2147483646;", "&#2147483646;"},
      // One 16-bit unit per reference: a surrogate pair gives its character.
      {"&#55356;&#57269;", "\U0001F3B5"},
      {"&#xD83C;x", "\uFFFDx"},
      {"&#xDFB5;&#xD83C;", "\uFFFD\uFFFD"},
      {"\xFF&amp;\xC3", "\uFFFD&\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Web::HtmlDecode(c.text), c.decoded) << c.text;
}

// A default-constructed Web::Text means no text at all. Every string form answers it with
// std::nullopt, unlike the empty string, which the tables show mapping to "".
TEST(HtmlEncodingTest, NoneGivesNone) {
  EXPECT_EQ(Web::HtmlEncode(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::HtmlAttributeEncode(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::HtmlDecode(Web::Text{}), std::nullopt);
}

// Each writer form appends to the stream, and absent or empty text adds nothing. Traced: "<é>"
// gives "&lt;&#233;&gt;", the attribute form of "<\">" gives "&lt;&quot;>", and "&amp;" gives "&".
// A null stream throws std::invalid_argument even when the text is absent.
TEST(HtmlEncodingTest, WriterForms) {
  std::ostringstream out;
  Web::HtmlEncode("<é>", &out);
  Web::HtmlAttributeEncode("<\">", &out);
  Web::HtmlDecode("&amp;", &out);
  Web::HtmlEncode(Web::Text{}, &out);
  Web::HtmlDecode("", &out);
  EXPECT_EQ(out.str(), "&lt;&#233;&gt;&lt;&quot;>&");

  EXPECT_THROW(Web::HtmlEncode("x", nullptr), std::invalid_argument);
  EXPECT_THROW(Web::HtmlAttributeEncode("x", nullptr), std::invalid_argument);
  EXPECT_THROW(Web::HtmlDecode(Web::Text{}, nullptr), std::invalid_argument);
}

// The table holds 252 names, keyed by UTF-16 name and matched case-sensitively, so "Alpha" and
// "alpha" differ and "ALPHA" is absent; "apos" is not in it.
TEST(HtmlEncodingTest, EntityTable) {
  EXPECT_EQ(HtmlEntityTable::Size(), 252u);
  EXPECT_EQ(HtmlEntityTable::Find(u"apos"), std::nullopt);
  EXPECT_EQ(HtmlEntityTable::Find(u"Alpha"), u'\u0391');
  EXPECT_EQ(HtmlEntityTable::Find(u"alpha"), u'\u03B1');
  EXPECT_EQ(HtmlEntityTable::Find(u"ALPHA"), std::nullopt);
  // Spot checks span the table from quot at 34 to diams at 9830, including the Latin-1 block ends
  // nbsp and yuml.
  const std::pair<std::u16string_view, char16_t> known[] = {
      {u"quot", 34},  {u"amp", 38},     {u"nbsp", 160},   {u"yuml", 255},    {u"fnof", 402},
      {u"OElig", 338}, {u"sigmaf", 962}, {u"euro", 8364}, {u"hArr", 8660},   {u"diams", 9830},
  };
  for (const auto& [name, character] : known) EXPECT_EQ(HtmlEntityTable::Find(name), character);
}

}  // namespace
}  // namespace Melodeck
