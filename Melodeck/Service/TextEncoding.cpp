#include "Melodeck/Service/TextEncoding.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace Melodeck {
namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

// Calls visit(UChar32) for each character of `text`, U+FFFD for each
// unpaired surrogate.
template <class Visit>
void ForEachCharacter(std::u16string_view text, Visit visit) {
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(text.data(), i, length, c);
    visit(U_IS_SURROGATE(c) ? kReplacementCharacter : c);
  }
}

void AppendUtf8(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, static_cast<std::size_t>(length));
}

void AppendUtf16(std::u16string& out, UChar32 c) {
  if (U_IS_BMP(c)) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

// Calls visit(UChar32) for each character of `text`, U+FFFD for each maximal
// ill-formed subpart (U8_NEXT consumes exactly one such subpart).
template <class Visit>
void ForEachUtf8Character(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // Texts beyond 2 GiB are walked in pieces U8_NEXT's int32_t index can hold;
  // a piece never ends inside a character, since it ends before a lead byte.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (end - start > INT32_MAX) {
      end = start + INT32_MAX;
      while (end > start + 1 && U8_IS_TRAIL(bytes[end])) --end;
    }
    const int32_t length = static_cast<int32_t>(end - start);
    for (int32_t i = 0; i < length;) {
      UChar32 c;
      U8_NEXT(bytes + start, i, length, c);
      visit(c < 0 ? kReplacementCharacter : c);
    }
    start = end;
  }
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  ForEachUtf8Character(text, [&](UChar32 c) { AppendUtf16(utf16, c); });
  return utf16;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  ForEachCharacter(text, [&](UChar32 c) { AppendUtf8(utf8, c); });
  return utf8;
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  ForEachUtf8Character(text, [&](UChar32 c) { AppendUtf8(valid, c); });
  return valid;
}

std::string EncodeText(std::u16string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return Utf8FromUtf16(text);
  std::string bytes;
  bytes.reserve(text.size());
  ForEachCharacter(text, [&](UChar32 c) { bytes.push_back(c <= 0xFF ? static_cast<char>(c) : '?'); });
  return bytes;
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? ValidUtf8(text) : EncodeText(Utf16FromUtf8(text), encoding);
}

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return Utf16FromUtf8(bytes);
  std::u16string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
  return text;
}

}  // namespace Melodeck
