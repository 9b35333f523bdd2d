#pragma once
// Decoding of URL-encoded bytes into text: '+' is a space, %XX a byte and
// %uXXXX a 16-bit code unit (a high and low surrogate pair of them gives its
// character, a lone one U+FFFD). The bytes, escaped or not, are read together
// in the text encoding, so a character escaped byte by byte (%C3%A9) comes
// back whole; a malformed escape is kept as it stands.

#include <string>
#include <string_view>

#include "Melodeck/Service/TextEncoding.h"

namespace Melodeck {

class UrlDecoder {
 public:
  // Where the code units of %uXXXX escapes go.
  enum class UnicodeEscapes {
    // Encoded into the bytes around them, as if they had been written there:
    // a character the encoding cannot hold becomes '?'.
    InEncoding,
    // Straight into the text, whatever the encoding.
    Direct,
  };

  UrlDecoder() = delete;

  // Pure and thread-safe.
  static std::u16string Decode(std::string_view bytes, TextEncoding encoding, UnicodeEscapes unicodeEscapes);
};

}  // namespace Melodeck
