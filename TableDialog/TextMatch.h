#pragma once
// Case-insensitive text search for the element rows: both texts are case
// folded (ICU full case folding, locale independent) before the containment
// test, so "jAz" is found in "Jazz Standards" and "STRASSE" in "Straße".
// Invalid UTF-8 compares as U+FFFD. Thread-safe.

#include <string>
#include <string_view>

namespace TableDialog {

std::string CaseFolded(std::string_view utf8);
// True when `text` contains `part` after folding both; an empty `part` is
// contained in every text.
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace TableDialog
