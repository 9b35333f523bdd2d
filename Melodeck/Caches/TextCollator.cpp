#include "Melodeck/Caches/TextCollator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>
#include <stdexcept>

namespace Melodeck {
namespace {

// The locale whose order users expect. The POSIX locale ("C", what a bare
// environment gives) has a code-point-like tailoring; the root order is the
// sensible culture-neutral order there.
icu::Locale CollationLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  const char* name = locale.getName();
  if (name == nullptr || *name == '\0' || std::strncmp(name, "en_US_POSIX", 11) == 0 || std::strcmp(name, "c") == 0) {
    return icu::Locale::getRoot();
  }
  return locale;
}

// The prototype, made once; every thread clones its own (an ICU collator
// object is not meant for concurrent use).
const icu::Collator& Prototype() {
  static const std::unique_ptr<icu::Collator> prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(CollationLocale(), status));
    if (U_FAILURE(status) || !made) throw std::runtime_error(std::string("cannot open the text collator: ") + u_errorName(status));
    return made;
  }();
  return *prototype;
}

icu::Collator& ThreadCollator() {
  thread_local const std::unique_ptr<icu::Collator> collator(Prototype().clone());
  if (!collator) throw std::runtime_error("cannot clone the text collator");
  return *collator;
}

icu::UnicodeString FromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

std::string TextCollator::SortKey(std::string_view utf8) {
  const icu::UnicodeString text = FromUtf8(utf8);
  icu::Collator& collator = ThreadCollator();
  std::string key(text.length() * 4 + 16, '\0');
  int32_t needed = collator.getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(needed));
    needed = collator.getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), needed);
  }
  // The key ends with a NUL byte that takes no part in the order.
  key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
  return key;
}

}  // namespace Melodeck
