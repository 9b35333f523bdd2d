/*
 * Implements the static encoders and decoders as thin public members over helpers in the unnamed
 * namespace. Most public members turn a none input into none and otherwise run a string transform,
 * through Transformed or WriteTransformed. Byte overloads first cut the span with ByteRange and
 * view it as chars through AsChars. The three PercentEscaper constants decide which bytes each URL
 * form keeps. HTML decoding and URL decoding with %uXXXX go through UTF-16 (HtmlDecoder,
 * UrlDecoder), and their results come back as UTF-8.
 */
#include "Melodeck/Service/WebEncodingUtility.h"

#include <stdexcept>

#include "Melodeck/Service/HtmlDecoder.h"
#include "Melodeck/Service/UrlDecoder.h"
#include "Platform/Net/PercentEscaper.h"

namespace Melodeck {
namespace {

// The argument errors.
constexpr const char* kNoWriter = "no writer to write the text to";
constexpr const char* kOffsetOutside = "offset lies beyond the end of the bytes";
constexpr const char* kCountOutside = "count reaches beyond the end of the bytes";
constexpr const char* kNoQuery = "no query string to parse";
constexpr const char* kNoEncoding = "no text encoding to decode the query string with";

// Every UrlEncode and UrlEncodeToBytes overload uses this escaper, and so do the ASCII characters
// of UrlEncodeUnicode, so they all agree on which bytes stay literal.
constexpr Net::PercentEscaper kUrlEscaper =
    Net::PercentEscaper::KeepingAlphanumericAnd("!()*-._'", Net::SpaceForm::Plus);
// Keeps only 33 to 126, so a space, each control byte and each byte of a multi-byte UTF-8
// character is escaped.
constexpr Net::PercentEscaper kPathEscaper =
    Net::PercentEscaper::Keeping([](unsigned char c) { return c >= 33 && c <= 126; });
// Keeps tab, 32 to 126 and every byte from 128 up, so the UTF-8 bytes of non-ASCII characters pass
// through unescaped.
constexpr Net::PercentEscaper kHeaderEscaper =
    Net::PercentEscaper::Keeping([](unsigned char c) { return (c >= 32 || c == '\t') && c != 127; });

// Views the same storage as chars without copying; the view is only usable while the span's bytes
// live.
std::string_view AsChars(std::span<const std::uint8_t> bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Copies the chars into a new vector, so the result owns its bytes.
WebEncodingUtility::ByteBuffer AsBytes(std::string_view chars) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(chars.data());
  return {data, data + chars.size()};
}

// bytes[offset, offset + count), checked without overflow.
std::string_view ByteRange(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  // The offset is checked first so that bytes.size() - offset below cannot wrap. For 10 bytes,
  // offset 8 and count 3 fail on count (3 > 2), while offset 10 and count 0 give an empty range.
  if (offset > bytes.size()) throw std::invalid_argument(kOffsetOutside);
  if (count > bytes.size() - offset) throw std::invalid_argument(kCountOutside);
  return AsChars(bytes.subspan(offset, count));
}

// WriteTransformed calls this before it looks at the text, so a null writer throws even when there
// is nothing to write.
std::ostream& Writer(std::ostream* output) {
  if (output == nullptr) throw std::invalid_argument(kNoWriter);
  return *output;
}

// Writes the code unit in decimal: U+00A0 gives &#160; and U+FF1C gives &#65308;.
void AppendDecimalReference(std::u16string& out, char16_t c) {
  out += u"&#";
  for (const char digit : std::to_string(static_cast<unsigned>(c))) out.push_back(static_cast<char16_t>(digit));
  out.push_back(u';');
}

// True when every byte is ASCII and none is in specials; HtmlEncoded uses it to skip the UTF-16
// round trip.
bool IsAsciiWithout(std::string_view text, std::string_view specials) noexcept {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || specials.find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string HtmlEncoded(std::string_view text) {
  // Bytes from 0x80 up fail this test, so the characters 160 to 255 always reach the loop below,
  // where they become references.
  if (IsAsciiWithout(text, "&<>\"")) return std::string(text);
  std::u16string encoded;
  // The loop works on UTF-16 code units, so a character above U+FFFF arrives as two surrogates,
  // and both fall to the default case and are copied.
  for (const char16_t c : Utf16FromUtf8(text)) {
    switch (c) {
      case u'&': encoded += u"&amp;"; break;
      case u'<': encoded += u"&lt;"; break;
      case u'>': encoded += u"&gt;"; break;
      case u'"': encoded += u"&quot;"; break;
      case u'\uFF1C':  // fullwidth < and >, which some readers take for the ASCII ones
      case u'\uFF1E': AppendDecimalReference(encoded, c); break;
      default:
        // The test is on the code unit: U+00A9 becomes &#169;, while U+0100 is copied as it is.
        if (c >= 160 && c <= 255) {
          AppendDecimalReference(encoded, c);
        } else {
          encoded.push_back(c);
        }
    }
  }
  return Utf8FromUtf16(encoded);
}

// Works byte by byte on the validated UTF-8. This is sound because the three escaped characters
// are ASCII, and no byte of a multi-byte sequence can equal them.
std::string HtmlAttributeEncoded(std::string_view text) {
  std::string encoded;
  for (const char c : ValidUtf8(text)) {
    switch (c) {
      case '&': encoded += "&amp;"; break;
      case '"': encoded += "&quot;"; break;
      case '<': encoded += "&lt;"; break;
      default: encoded.push_back(c);
    }
  }
  return encoded;
}

std::string HtmlDecoded(std::string_view text) {
  // Without '&' there is no reference to decode, so the only work left is making the UTF-8 valid.
  if (text.find('&') == std::string_view::npos) return ValidUtf8(text);
  return Utf8FromUtf16(HtmlDecoder::Decode(Utf16FromUtf8(text)));
}

template <class Transform>
std::optional<std::string> Transformed(WebEncodingUtility::Text text, Transform transform) {
  // None stays none; otherwise the transform's string is wrapped in the optional.
  if (!text) return std::nullopt;
  return transform(*text);
}

template <class Transform>
void WriteTransformed(WebEncodingUtility::Text text, std::ostream* output, Transform transform) {
  std::ostream& writer = Writer(output);
  // An empty text writes nothing to the stream, although a null output has already thrown above.
  if (!text || text->empty()) return;
  writer << transform(*text);
}

std::string UrlEncoded(std::string_view text, TextEncoding encoding) {
  // The text is first turned into the bytes of encoding, and those bytes, not the UTF-8, are what
  // gets escaped.
  return kUrlEscaper.Escaped(EncodeText(text, encoding));
}

std::string UrlEncodedUnicode(std::string_view text) {
  std::string encoded;
  // A code unit below 0x80 is escaped as UrlEncode would escape it, and any other becomes %u plus
  // four uppercase hex digits. So é gives %u00E9, and a character above U+FFFF gives two %u
  // escapes, one per surrogate.
  for (const char16_t c : Utf16FromUtf8(text)) {
    if (c < 0x80) {
      const char ascii = static_cast<char>(c);
      kUrlEscaper.AppendEscaped(encoded, std::string_view(&ascii, 1));
    } else {
      encoded += "%u";
      // Shifts of 12, 8, 4 and 0 take the hex digits from high to low: 0x20AC gives 2, 0, A, C.
      for (int shift = 12; shift >= 0; shift -= 4) encoded.push_back(Net::kUpperHexDigits[(c >> shift) & 0x0F]);
    }
  }
  return encoded;
}

std::string UrlDecoded(std::string_view text, TextEncoding encoding) {
  // A text without '%' or '+' has nothing to decode, so it skips the round trip through encoding.
  if (text.find_first_of("%+") == std::string_view::npos) return ValidUtf8(text);
  // The text becomes bytes of encoding first, so that its plain bytes and its %XX bytes are read
  // back together in that one encoding. The %uXXXX units are encoded into the same bytes.
  return Utf8FromUtf16(
      UrlDecoder::Decode(EncodeText(text, encoding), encoding, UrlDecoder::UnicodeEscapes::InEncoding));
}

std::string UrlDecodedBytes(std::string_view bytes, TextEncoding encoding) {
  // Raw bytes are decoded with %uXXXX units put straight into the text, not through encoding.
  return Utf8FromUtf16(UrlDecoder::Decode(bytes, encoding, UrlDecoder::UnicodeEscapes::Direct));
}

WebEncodingUtility::ByteBuffer UrlUnescapedBytes(std::string_view bytes) {
  // Only '+' and %XX are undone here, and no encoding is applied, since the result is bytes.
  return AsBytes(Net::PercentUnescaped(bytes, Net::SpaceForm::Plus));
}

}  // namespace

std::optional<std::string> WebEncodingUtility::HtmlEncode(Text text) { return Transformed(text, HtmlEncoded); }

void WebEncodingUtility::HtmlEncode(Text text, std::ostream* output) { WriteTransformed(text, output, HtmlEncoded); }

std::optional<std::string> WebEncodingUtility::HtmlAttributeEncode(Text text) {
  return Transformed(text, HtmlAttributeEncoded);
}

void WebEncodingUtility::HtmlAttributeEncode(Text text, std::ostream* output) {
  WriteTransformed(text, output, HtmlAttributeEncoded);
}

std::optional<std::string> WebEncodingUtility::HtmlDecode(Text text) { return Transformed(text, HtmlDecoded); }

void WebEncodingUtility::HtmlDecode(Text text, std::ostream* output) { WriteTransformed(text, output, HtmlDecoded); }

std::optional<std::string> WebEncodingUtility::UrlEncode(Text text, TextEncoding encoding) {
  return Transformed(text, [encoding](std::string_view t) { return UrlEncoded(t, encoding); });
}

std::optional<std::string> WebEncodingUtility::UrlEncode(Bytes bytes) {
  if (!bytes) return std::nullopt;
  // The bytes are escaped as they stand, with no encoding step.
  return kUrlEscaper.Escaped(AsChars(*bytes));
}

std::optional<std::string> WebEncodingUtility::UrlEncode(Bytes bytes, std::size_t offset, std::size_t count) {
  if (!bytes) return std::nullopt;
  return kUrlEscaper.Escaped(ByteRange(*bytes, offset, count));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlEncodeToBytes(Text text, TextEncoding encoding) {
  if (!text) return std::nullopt;
  return AsBytes(UrlEncoded(*text, encoding));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlEncodeToBytes(Bytes bytes) {
  if (!bytes) return std::nullopt;
  return AsBytes(kUrlEscaper.Escaped(AsChars(*bytes)));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlEncodeToBytes(Bytes bytes, std::size_t offset,
                                                                                   std::size_t count) {
  if (!bytes) return std::nullopt;
  return AsBytes(kUrlEscaper.Escaped(ByteRange(*bytes, offset, count)));
}

std::optional<std::string> WebEncodingUtility::UrlEncodeUnicode(Text text) {
  return Transformed(text, UrlEncodedUnicode);
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlEncodeUnicodeToBytes(Text text) {
  if (!text) return std::nullopt;
  return AsBytes(UrlEncodedUnicode(*text));
}

std::optional<std::string> WebEncodingUtility::UrlDecode(Text text, std::optional<TextEncoding> encoding) {
  // A none encoding becomes UTF-8 before the transform is built.
  const TextEncoding readAs = encoding.value_or(TextEncoding::Utf8);
  return Transformed(text, [readAs](std::string_view t) { return UrlDecoded(t, readAs); });
}

std::optional<std::string> WebEncodingUtility::UrlDecode(Bytes bytes, std::optional<TextEncoding> encoding) {
  if (!bytes) return std::nullopt;
  return UrlDecodedBytes(AsChars(*bytes), encoding.value_or(TextEncoding::Utf8));
}

std::optional<std::string> WebEncodingUtility::UrlDecode(Bytes bytes, std::size_t offset, std::size_t count,
                                                         std::optional<TextEncoding> encoding) {
  if (!bytes) return std::nullopt;
  return UrlDecodedBytes(ByteRange(*bytes, offset, count), encoding.value_or(TextEncoding::Utf8));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlDecodeToBytes(Text text, TextEncoding encoding) {
  if (!text) return std::nullopt;
  // The text is put into encoding before unescaping, so its plain characters come out as that
  // encoding's bytes.
  return UrlUnescapedBytes(EncodeText(*text, encoding));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlDecodeToBytes(Bytes bytes) {
  if (!bytes) return std::nullopt;
  return UrlUnescapedBytes(AsChars(*bytes));
}

std::optional<WebEncodingUtility::ByteBuffer> WebEncodingUtility::UrlDecodeToBytes(Bytes bytes, std::size_t offset,
                                                                                   std::size_t count) {
  if (!bytes) return std::nullopt;
  return UrlUnescapedBytes(ByteRange(*bytes, offset, count));
}

std::optional<std::string> WebEncodingUtility::UrlPathEncode(Text text) {
  // ValidUtf8 runs first, so the bytes escaped here are well-formed UTF-8 before each one outside
  // 33 to 126 becomes %XX.
  return Transformed(text, [](std::string_view t) { return kPathEscaper.Escaped(ValidUtf8(t)); });
}

std::pair<std::optional<std::string>, std::optional<std::string>> WebEncodingUtility::HeaderNameValueEncode(
    Text name, Text value) {
  // Name and value are encoded independently: a none name with a value gives none paired with the
  // encoded value.
  const auto encode = [](std::string_view t) { return kHeaderEscaper.Escaped(ValidUtf8(t)); };
  return {Transformed(name, encode), Transformed(value, encode)};
}

QueryStringCollection WebEncodingUtility::ParseQueryString(Text query, std::optional<TextEncoding> encoding) {
  // Unlike the other members, a none query throws here instead of giving none.
  if (!query) throw std::invalid_argument(kNoQuery);
  if (!encoding) throw std::invalid_argument(kNoEncoding);
  std::string_view given = *query;
  if (!given.empty() && given.front() == '?') given.remove_prefix(1);
  // decoded owns the HTML-decoded text and outlives the pairs view made from it.
  const std::string decoded = HtmlDecoded(given);
  const std::string_view pairs = decoded;

  QueryStringCollection collection;
  std::size_t start = 0;
  while (start < pairs.size()) {
    // find gives npos when no '&' follows, and min turns that into the end of the text.
    const std::size_t end = std::min(pairs.find('&', start), pairs.size());
    const std::string_view pair = pairs.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    QueryStringCollection::Name name;
    // Without '=', the whole pair is the value and name keeps its default.
    std::string_view value = pair;
    if (equals != std::string_view::npos) {
      // Only the first '=' splits, so "a=b=c" gives the name a and the value b=c.
      name = UrlDecoded(pair.substr(0, equals), *encoding);
      value = pair.substr(equals + 1);
    }
    collection.Add(name, UrlDecoded(value, *encoding));
    // Past the last '&', start goes beyond the text and the loop ends, so a trailing '&' adds
    // nothing, while "&&" in the middle adds a pair with an empty value.
    start = end + 1;
  }
  return collection;
}

}  // namespace Melodeck
