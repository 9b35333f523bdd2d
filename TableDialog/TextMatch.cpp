/*
 * Folds both strings with ICU's locale-independent full case folding, then tests byte containment
 * of the folded UTF-8. An empty part matches without folding anything.
 */
#include "TableDialog/TextMatch.h"

#include <unicode/unistr.h>

namespace TableDialog {

std::string CaseFolded(std::string_view utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.foldCase();
  std::string folded;
  text.toUTF8String(folded);
  return folded;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  return CaseFolded(text).find(CaseFolded(part)) != std::string::npos;
}

}  // namespace TableDialog
