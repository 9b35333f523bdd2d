#include "Melodeck/Service/UrlDecoder.h"

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/PercentEscaper.h"

namespace Melodeck {
namespace {

constexpr std::size_t kUnicodeEscapeLength = 6;  // %uXXXX

// The code unit of a %uXXXX escape at bytes[at], or -1 when there is none.
int UnicodeEscapeAt(std::string_view bytes, std::size_t at) noexcept {
  if (bytes.size() - at < kUnicodeEscapeLength || bytes[at] != '%' || bytes[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + kUnicodeEscapeLength; ++i) {
    const int digit = Foundation::HexDigitValue(bytes[i]);
    if (digit < 0) return -1;
    unit = unit << 4 | digit;
  }
  return unit;
}

}  // namespace

std::u16string UrlDecoder::Decode(std::string_view bytes, TextEncoding encoding, UnicodeEscapes unicodeEscapes) {
  std::u16string text;
  std::string run;       // decoded bytes not yet read in the encoding
  std::u16string units;  // code units of the %uXXXX escapes in a row
  const auto endUnits = [&] {
    if (units.empty()) return;
    if (unicodeEscapes == UnicodeEscapes::InEncoding) {
      run += EncodeText(units, encoding);
    } else {
      text += DecodeText(run, encoding);
      run.clear();
      text += units;
    }
    units.clear();
  };

  // Between the %uXXXX escapes, the rest is %XX escapes and plain bytes; no
  // %XX escape can overlap a %uXXXX one, since 'u' is no hexadecimal digit.
  std::size_t plainStart = 0;
  for (std::size_t at = bytes.find('%'); at != std::string_view::npos; at = bytes.find('%', at)) {
    const int unit = UnicodeEscapeAt(bytes, at);
    if (unit < 0) {
      ++at;
      continue;
    }
    if (at > plainStart) {
      endUnits();
      Net::AppendPercentUnescaped(run, bytes.substr(plainStart, at - plainStart), Net::SpaceForm::Plus);
    }
    units.push_back(static_cast<char16_t>(unit));
    at += kUnicodeEscapeLength;
    plainStart = at;
  }
  if (plainStart < bytes.size()) {
    endUnits();
    Net::AppendPercentUnescaped(run, bytes.substr(plainStart), Net::SpaceForm::Plus);
  }
  endUnits();
  text += DecodeText(run, encoding);
  return text;
}

}  // namespace Melodeck
