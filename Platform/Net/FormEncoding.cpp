/*
 * Builds application/x-www-form-urlencoded text. Each name and value is percent-escaped by
 * kDataStringEscaper, which keeps alphanumerics and the listed marks. Each pair is joined by '='
 * and the pairs by '&', in the order of the fields. Text over kMaxEscapedTextLength characters is
 * refused.
 */
#include "Platform/Net/FormEncoding.h"

#include <stdexcept>

#include "Platform/Net/PercentEscaper.h"

namespace Net {
namespace {

// The unreserved characters of a URI: letters, digits and - _ . ! ~ * ' ( ).
constexpr PercentEscaper kDataStringEscaper = PercentEscaper::KeepingAlphanumericAnd("-_.!~*'()");

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). Example: "é" is C3 A9 and
// counts as 1.
std::size_t CodePointCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::string EscapeDataString(std::string_view text) {
  // The byte length is compared first; since code points never outnumber bytes, text that is short
  // in bytes skips the count.
  if (text.size() > kMaxEscapedTextLength && CodePointCount(text) > kMaxEscapedTextLength) {
    throw std::invalid_argument("text too long to escape (more than 32766 characters)");
  }
  return kDataStringEscaper.Escaped(text);
}

std::string EncodeFormPair(std::string_view name, std::string_view value) {
  std::string pair = EscapeDataString(name);
  pair.push_back('=');
  pair += EscapeDataString(value);
  return pair;
}

// Pairs are separated by '&' only between fields, so an empty span gives an empty string.
std::string EncodeForm(std::span<const FormField> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += EncodeFormPair(name, value);
  }
  return body;
}

}  // namespace Net
