/*
 * Escapes bytes under a PercentEscaper's set of kept bytes and its space form, and decodes percent
 * escapes, reading '+' as a space when asked.
 */
#include "Platform/Net/PercentEscaper.h"

#include "Platform/Foundation/AsciiText.h"

namespace Net {

void PercentEscaper::AppendEscaped(std::string& out, std::string_view bytes) const {
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Kept bytes win over the space rule, so an escaper that keeps ' ' writes it as it is.
    if (Keeps(c)) {
      out.push_back(ch);
    } else if (c == ' ' && space_ == SpaceForm::Plus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      // High nibble first, then low: the byte 0xC3 becomes %C3.
      out.push_back(kUpperHexDigits[c >> 4]);
      out.push_back(kUpperHexDigits[c & 0x0F]);
    }
  }
}

std::string PercentEscaper::Escaped(std::string_view bytes) const {
  std::string escaped;
  escaped.reserve(bytes.size());
  AppendEscaped(escaped, bytes);
  return escaped;
}

void AppendPercentUnescaped(std::string& out, std::string_view text, SpaceForm plus) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plus == SpaceForm::Plus) {
      out.push_back(' ');
      continue;
    }
    // Needs two characters after the '%': a trailing "%4" is copied as it stands.
    if (c == '%' && text.size() - i > 2) {
      const int high = Foundation::HexDigitValue(text[i + 1]);
      const int low = Foundation::HexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high << 4 | low));
        // Skips the two digits; the loop's increment then steps past the last one.
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
}

std::string PercentUnescaped(std::string_view text, SpaceForm plus) {
  std::string bytes;
  bytes.reserve(text.size());
  AppendPercentUnescaped(bytes, text, plus);
  return bytes;
}

}  // namespace Net
