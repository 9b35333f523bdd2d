// URL encoding and decoding of texts and bytes, path and header encoding.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Melodeck/Service/WebEncodingUtility.h"

namespace Melodeck {
namespace {

using Web = WebEncodingUtility;

Web::ByteBuffer BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Texts that every encoder must give back whole: reserved characters,
// controls and NUL, Latin-1, the BMP and a character beyond it.
const std::string kRoundTripTexts[] = {
    "",
    "plain",
    " &=+%#?/~'",
    std::string("\t\r\n\x01\x7F\0end", 10),
    "é ÿ \u00A0",
    "€ \uFF1C\uFF1E",
    "\U0001F3B5",
    "a%41+b&amp;%u0041",  // text that looks encoded already
};

TEST(UrlEncodingTest, EncodersRoundTrip) {
  for (const std::string& s : kRoundTripTexts) {
    EXPECT_EQ(Web::UrlDecode(*Web::UrlEncode(s)), s) << s;
    EXPECT_EQ(Web::UrlDecode(*Web::UrlEncodeUnicode(s)), s) << s;
    EXPECT_EQ(Web::HtmlDecode(*Web::HtmlEncode(s)), s) << s;
    EXPECT_EQ(Web::UrlDecode(*Web::UrlEncodeToBytes(s), TextEncoding::Utf8), s) << s;
    EXPECT_EQ(Web::UrlDecode(*Web::UrlEncodeUnicodeToBytes(s), TextEncoding::Utf8), s) << s;
    const Web::ByteBuffer bytes = BytesOf(s);
    EXPECT_EQ(Web::UrlDecodeToBytes(*Web::UrlEncodeToBytes(bytes)), bytes) << s;
    EXPECT_EQ(Web::UrlDecodeToBytes(*Web::UrlEncode(bytes)), bytes) << s;
  }
  const std::string latin1 = "é ÿ \u00A0 &+%";
  EXPECT_EQ(Web::UrlDecode(*Web::UrlEncode(latin1, TextEncoding::Latin1), TextEncoding::Latin1), latin1);
}

TEST(UrlEncodingTest, UrlEncodeTable) {
  struct Case {
    std::string text, encoded, unicode;
  };
  const Case cases[] = {
      {"a b&c", "a+b%26c", "a+b%26c"},
      {"~", "%7E", "%7E"},
      {"!()*-._'AZaz09", "!()*-._'AZaz09", "!()*-._'AZaz09"},
      {"a+b=c/d", "a%2Bb%3Dc%2Fd", "a%2Bb%3Dc%2Fd"},
      {"\x01\x7F", "%01%7F", "%01%7F"},
      {"é", "%C3%A9", "%u00E9"},
      {"€", "%E2%82%AC", "%u20AC"},
      {"\U0001F3B5", "%F0%9F%8E%B5", "%uD83C%uDFB5"},
      {"\xFF", "%EF%BF%BD", "%uFFFD"},  // ill-formed input is U+FFFD
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Web::UrlEncode(c.text), c.encoded) << c.text;
    EXPECT_EQ(Web::UrlEncodeToBytes(c.text), BytesOf(c.encoded)) << c.text;
    EXPECT_EQ(Web::UrlEncodeUnicode(c.text), c.unicode) << c.text;
    EXPECT_EQ(Web::UrlEncodeUnicodeToBytes(c.text), BytesOf(c.unicode)) << c.text;
  }
  EXPECT_EQ(Web::UrlEncode("é€", TextEncoding::Latin1), "%E9%3F");
  EXPECT_EQ(Web::UrlEncode(BytesOf("a b\xE9")), "a+b%E9");
  EXPECT_EQ(Web::UrlEncode(Web::ByteBuffer{}), "");
}

TEST(UrlEncodingTest, PathAndHeaderEncoding) {
  EXPECT_EQ(Web::UrlPathEncode("/a b/c?d#e%f~"), "/a%20b/c?d#e%f~");
  EXPECT_EQ(Web::UrlPathEncode("\tté"), "%09t%C3%A9");
  EXPECT_EQ(Web::UrlPathEncode(""), "");

  struct Case {
    std::string name, value, encodedName, encodedValue;
  };
  const Case cases[] = {
      {"X-Name", "a\tb é", "X-Name", "a\tb é"},  // tab and other characters kept
      {"X\r\nInjected", "v\x7F\n", "X%0D%0AInjected", "v%7F%0A"},
      {std::string("\0", 1), "", "%00", ""},
  };
  for (const Case& c : cases) {
    const auto [name, value] = Web::HeaderNameValueEncode(c.name, c.value);
    EXPECT_EQ(name, c.encodedName);
    EXPECT_EQ(value, c.encodedValue);
  }
}

TEST(UrlEncodingTest, DecodeTable) {
  struct Case {
    std::string text, decoded;
  };
  const Case cases[] = {
      {"%2", "%2"},
      {"a%2", "a%2"},
      {"%zz+a", "%zz a"},
      {"%u20ac", "€"},
      {"%U20ac", "%U20ac"},  // only a lower-case u
      {"%C3%A9", "é"},
      {"%u00e9", "é"},
      {"%u12G4%u12", "%u12G4%u12"},
      {"%%41", "%A"},
      {"%C3", "\uFFFD"},
      {"%C3+", "\uFFFD "},
      {"a\xFF%41", "a\uFFFDA"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"%uD83C%uDFB5", "\U0001F3B5"},
      {"%uD83C", "\uFFFD"},
      {"%uD83Cx", "\uFFFDx"},
      {"%uDFB5%uD83C", "\uFFFD\uFFFD"},
      {"%C3%u0041%A9", "\uFFFDA\uFFFD"},
      {"é%41", "éA"},  // plain non-ASCII next to escapes
      {"é+ü", "é ü"},
      {"no escapes", "no escapes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Web::UrlDecode(c.text), c.decoded) << c.text;
    EXPECT_EQ(Web::UrlDecode(BytesOf(c.text), TextEncoding::Utf8), c.decoded) << c.text;
  }
  EXPECT_EQ(Web::UrlDecode("%C3%A9", std::nullopt), "é");  // none: UTF-8
  EXPECT_EQ(Web::UrlDecode("%E9+é", TextEncoding::Latin1), "é é");
  EXPECT_EQ(Web::UrlDecode("%C3%A9", TextEncoding::Latin1), "Ã©");
  EXPECT_EQ(Web::UrlDecode("€%41", TextEncoding::Latin1), "?A");
  // %uXXXX in text goes through the encoding; in bytes straight to the text.
  EXPECT_EQ(Web::UrlDecode("%u20AC", TextEncoding::Latin1), "?");
  EXPECT_EQ(Web::UrlDecode(BytesOf("%u20AC%E9"), TextEncoding::Latin1), "€é");
}

TEST(UrlEncodingTest, DecodeToBytes) {
  EXPECT_EQ(Web::UrlDecodeToBytes("a%C3%A9+b"), BytesOf("a\xC3\xA9 b"));
  EXPECT_EQ(Web::UrlDecodeToBytes(BytesOf("a%C3%A9+b")), BytesOf("a\xC3\xA9 b"));
  EXPECT_EQ(Web::UrlDecode(BytesOf("a%C3%A9+b"), TextEncoding::Utf8), "aé b");
  EXPECT_EQ(Web::UrlDecodeToBytes("%u0041%4"), BytesOf("%u0041%4"));  // no %u in bytes
  EXPECT_EQ(Web::UrlDecodeToBytes("é", TextEncoding::Latin1), BytesOf("\xE9"));
  EXPECT_EQ(Web::UrlDecodeToBytes(Web::ByteBuffer{}), Web::ByteBuffer{});
}

TEST(UrlEncodingTest, NoneGivesNone) {
  EXPECT_EQ(Web::UrlEncode(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlEncode(Web::Bytes{}), std::nullopt);
  EXPECT_EQ(Web::UrlEncode(Web::Bytes{}, 5, 5), std::nullopt);
  EXPECT_EQ(Web::UrlEncodeToBytes(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlEncodeToBytes(Web::Bytes{}), std::nullopt);
  EXPECT_EQ(Web::UrlEncodeUnicode(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlEncodeUnicodeToBytes(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlDecode(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlDecode(Web::Bytes{}, TextEncoding::Utf8), std::nullopt);
  EXPECT_EQ(Web::UrlDecodeToBytes(Web::Text{}), std::nullopt);
  EXPECT_EQ(Web::UrlDecodeToBytes(Web::Bytes{}), std::nullopt);
  EXPECT_EQ(Web::UrlPathEncode(Web::Text{}), std::nullopt);
  const auto [name, value] = Web::HeaderNameValueEncode(Web::Text{}, "v");
  EXPECT_EQ(name, std::nullopt);
  EXPECT_EQ(value, "v");
}

TEST(UrlEncodingTest, OffsetAndCount) {
  const Web::ByteBuffer bytes = BytesOf("x%41 y");
  EXPECT_EQ(Web::UrlEncode(bytes, 4, 2), "+y");
  EXPECT_EQ(Web::UrlEncodeToBytes(bytes, 0, 1), BytesOf("x"));
  EXPECT_EQ(Web::UrlDecode(bytes, 1, 3, TextEncoding::Utf8), "A");
  EXPECT_EQ(Web::UrlDecodeToBytes(bytes, 1, 2), BytesOf("%4"));
  EXPECT_EQ(Web::UrlDecode(bytes, 6, 0, std::nullopt), "");

  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
  const std::pair<std::size_t, std::size_t> outside[] = {{7, 0},     {0, 7},     {4, 3},
                                                          {kHuge, 2}, {1, kHuge}, {kHuge, kHuge}};
  for (const auto& [offset, count] : outside) {
    EXPECT_THROW(Web::UrlEncode(bytes, offset, count), std::invalid_argument) << offset << " " << count;
    EXPECT_THROW(Web::UrlEncodeToBytes(bytes, offset, count), std::invalid_argument);
    EXPECT_THROW(Web::UrlDecode(bytes, offset, count, TextEncoding::Utf8), std::invalid_argument);
    EXPECT_THROW(Web::UrlDecodeToBytes(bytes, offset, count), std::invalid_argument);
  }
}

}  // namespace
}  // namespace Melodeck
