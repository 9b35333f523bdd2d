// AppState's text helpers: section keys and time texts.

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>

#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Core/ComposedText.h"

namespace Melodeck {
namespace {

icu::UnicodeString Trimmed(const icu::UnicodeString& text) {
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start) {
    const int32_t last = text.moveIndex32(end, -1);
    if (!u_isUWhiteSpace(text.char32At(last))) break;
    end = last;
  }
  return icu::UnicodeString(text, start, end - start);
}

}  // namespace

std::string AppState::SectionKeyOf(std::string_view text) {
  const icu::UnicodeString decoded =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString upper = Composed(Trimmed(decoded));
  upper.toUpper(icu::Locale::getDefault());
  // An empty name files with the names that do not begin with a letter.
  const UChar32 first = upper.isEmpty() ? U_SENTINEL : upper.char32At(0);
  if (first == U_SENTINEL || !u_isalpha(first)) return std::string(NonLetterSectionKey);
  std::string key;
  icu::UnicodeString(first).toUTF8String(key);
  return key;
}

std::string AppState::FormatTime(std::chrono::nanoseconds span) {
  // Magnitude in whole seconds, computed without overflow for the most
  // negative span.
  const std::int64_t signedSeconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  const std::uint64_t seconds = signedSeconds < 0 ? 0 - static_cast<std::uint64_t>(signedSeconds)
                                                  : static_cast<std::uint64_t>(signedSeconds);
  const unsigned hours = static_cast<unsigned>(seconds / 3600 % 24);
  const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
  const unsigned secs = static_cast<unsigned>(seconds % 60);
  char text[16];
  if (hours >= 1) {
    std::snprintf(text, sizeof text, "%u:%02u:%02u", hours, minutes, secs);
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", minutes, secs);
  }
  return text;
}

}  // namespace Melodeck
