#pragma once
// Text in its composed Unicode form (NFC), for the section keys and the
// search: a letter written as base plus accent compares as its composed
// spelling.

#include <unicode/unistr.h>

namespace Melodeck {

// The text composed; the text as given when ICU cannot load its
// normalisation data. Any thread.
icu::UnicodeString Composed(const icu::UnicodeString& text);

}  // namespace Melodeck
