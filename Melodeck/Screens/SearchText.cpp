#include "Melodeck/Screens/SearchText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace Melodeck::SearchText {

std::string Lowered(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(composed);
  }
  text.toLower(icu::Locale::getDefault());
  // Lower-casing can decompose again (a capital with a dot above, for one):
  // compose once more so both sides of a comparison end in the same form.
  status = U_ZERO_ERROR;
  if (nfc != nullptr) {
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(composed);
  }
  std::string lowered;
  text.toUTF8String(lowered);
  return lowered;
}

}  // namespace Melodeck::SearchText
