#include "Melodeck/Core/ComposedText.h"

#include <unicode/normalizer2.h>

namespace Melodeck {
namespace {

// ICU makes its normaliser once, behind atomics of its own that
// ThreadSanitizer cannot see into. Taken through a function-local static,
// every thread's first use is ordered after the one that made it.
const icu::Normalizer2* Nfc() {
  static const icu::Normalizer2* const nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? nullptr : made;
  }();
  return nfc;
}

}  // namespace

icu::UnicodeString Composed(const icu::UnicodeString& text) {
  const icu::Normalizer2* nfc = Nfc();
  if (nfc == nullptr) return text;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString composed = nfc->normalize(text, status);
  return U_FAILURE(status) ? text : composed;
}

}  // namespace Melodeck
