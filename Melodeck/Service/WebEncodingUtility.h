#pragma once
// The text forms of the web: HTML encoding and decoding, URL (form) encoding
// and decoding of texts and bytes, URL path encoding, the escaping of control
// characters in header values and the parsing of query strings.
//
// Texts are UTF-8 in and out; inside, the 16-bit character rules of these
// forms are applied to UTF-16, so "above 255" and "%uXXXX" mean 16-bit code
// units. Any input gives a defined result: an ill-formed UTF-8 sequence,
// given or decoded, becomes U+FFFD, and every text that comes out is valid
// UTF-8. A none input (std::nullopt) gives none; bytes outside the given
// offset and count, and a missing writer, are std::invalid_argument.
//
// What each encoder is for:
// - HtmlEncode: text and double-quoted attribute values (the apostrophe is
//   not escaped, so not single-quoted ones); HtmlAttributeEncode: double-
//   quoted attribute values only ('>' is kept).
// - UrlEncode: one name or value of a form or query (keeps letters, digits
//   and ! ( ) * - . _ ', writes a space as '+').
// - UrlPathEncode: a path that is already made of its parts; it keeps every
//   printable ASCII character, ? # % and / included.
// - HeaderNameValueEncode: escapes the control characters (but tab) that
//   would break a header line.
//
// All members are static, pure and thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Melodeck/Service/QueryStringCollection.h"
#include "Melodeck/Service/TextEncoding.h"

namespace Melodeck {

class WebEncodingUtility {
 public:
  // A UTF-8 text, or none.
  using Text = std::optional<std::string_view>;
  // Bytes, or none.
  using Bytes = std::optional<std::span<const std::uint8_t>>;
  using ByteBuffer = std::vector<std::uint8_t>;

  WebEncodingUtility() = delete;

  // & < > " become &amp; &lt; &gt; &quot;, the characters 160 to 255 and the
  // fullwidth < > (U+FF1C, U+FF1E) decimal references; the rest is copied.
  static std::optional<std::string> HtmlEncode(Text text);
  // Writes the encoded text to `output`; an empty or none text writes nothing.
  static void HtmlEncode(Text text, std::ostream* output);
  // & " < become &amp; &quot; &lt;; the rest is copied.
  static std::optional<std::string> HtmlAttributeEncode(Text text);
  static void HtmlAttributeEncode(Text text, std::ostream* output);
  // Named (HTML 4.01), decimal and hexadecimal references decoded; anything
  // else is written back (see HtmlDecoder).
  static std::optional<std::string> HtmlDecode(Text text);
  static void HtmlDecode(Text text, std::ostream* output);

  // The bytes of the text in `encoding`, each escaped unless it is a letter,
  // a digit or one of ! ( ) * - . _ '; a space becomes '+'.
  static std::optional<std::string> UrlEncode(Text text, TextEncoding encoding = TextEncoding::Utf8);
  static std::optional<std::string> UrlEncode(Bytes bytes);
  static std::optional<std::string> UrlEncode(Bytes bytes, std::size_t offset, std::size_t count);
  static std::optional<ByteBuffer> UrlEncodeToBytes(Text text, TextEncoding encoding = TextEncoding::Utf8);
  static std::optional<ByteBuffer> UrlEncodeToBytes(Bytes bytes);
  static std::optional<ByteBuffer> UrlEncodeToBytes(Bytes bytes, std::size_t offset, std::size_t count);
  // As UrlEncode over 16-bit characters: from 128 on, each is %uXXXX.
  static std::optional<std::string> UrlEncodeUnicode(Text text);
  static std::optional<ByteBuffer> UrlEncodeUnicodeToBytes(Text text);

  // '+' is a space, %XX a byte and %uXXXX a 16-bit character; the bytes are
  // read in `encoding` (none: UTF-8). A malformed escape is kept as it stands.
  // A text without % and + comes back as it is.
  static std::optional<std::string> UrlDecode(Text text, std::optional<TextEncoding> encoding = TextEncoding::Utf8);
  static std::optional<std::string> UrlDecode(Bytes bytes, std::optional<TextEncoding> encoding);
  static std::optional<std::string> UrlDecode(Bytes bytes, std::size_t offset, std::size_t count,
                                              std::optional<TextEncoding> encoding);
  // '+' is a space byte and %XX the byte it gives; %uXXXX is not decoded.
  static std::optional<ByteBuffer> UrlDecodeToBytes(Text text, TextEncoding encoding = TextEncoding::Utf8);
  static std::optional<ByteBuffer> UrlDecodeToBytes(Bytes bytes);
  static std::optional<ByteBuffer> UrlDecodeToBytes(Bytes bytes, std::size_t offset, std::size_t count);

  // Keeps the characters 33 to 126; every other byte of the UTF-8 text is %XX
  // (a space is %20).
  static std::optional<std::string> UrlPathEncode(Text text);

  // Name and value with each control character but tab (below 32, and 127)
  // written as %XX; the other characters are kept.
  static std::pair<std::optional<std::string>, std::optional<std::string>> HeaderNameValueEncode(Text name,
                                                                                                 Text value);

  // The pairs of a query (a leading '?' is dropped), names and values URL-
  // decoded in `encoding`. The whole query is HTML-decoded before it is
  // split, so that a query copied from page markup ("a=1&amp;b=2") parses
  // as written there; do not use it on a raw query whose split decides
  // anything, since "&amp;" in it splits too. A pair without '=' is a value
  // of the none name; a trailing '&' adds no pair. A none query or encoding
  // is std::invalid_argument.
  static QueryStringCollection ParseQueryString(Text query,
                                                std::optional<TextEncoding> encoding = TextEncoding::Utf8);
};

}  // namespace Melodeck
