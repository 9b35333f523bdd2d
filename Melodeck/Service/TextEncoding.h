#pragma once
// The text encodings the web encoders convert with, and the conversions
// between our UTF-8 texts, UTF-16 (which the web encoders' 16-bit character
// rules are stated in) and encoded bytes.
//
// Every conversion gives a defined result for any input: an ill-formed UTF-8
// sequence becomes U+FFFD (one per maximal ill-formed subpart), an unpaired
// surrogate becomes U+FFFD, and a character Latin-1 cannot hold becomes '?'.
// All functions are pure and thread-safe.

#include <string>
#include <string_view>

namespace Melodeck {

enum class TextEncoding {
  Utf8,
  Latin1,  // ISO 8859-1: the characters U+0000 to U+00FF, one byte each
};

std::u16string Utf16FromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD, so the result is always valid UTF-8.
std::string Utf8FromUtf16(std::u16string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD; valid UTF-8 comes
// back unchanged.
std::string ValidUtf8(std::string_view text);

// The bytes of `text` in `encoding`.
std::string EncodeText(std::u16string_view text, TextEncoding encoding);
// The same for a UTF-8 text.
std::string EncodeText(std::string_view text, TextEncoding encoding);
// The text that `bytes` in `encoding` stand for.
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace Melodeck
