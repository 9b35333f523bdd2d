#include "Melodeck/Screens/Lists/SearchText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Melodeck/Core/ComposedText.h"

namespace Melodeck::SearchText {

std::string Lowered(std::string_view utf8) {
  icu::UnicodeString text =
      Composed(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
  text.toLower(icu::Locale::getDefault());
  // Lower-casing can decompose again (a capital with a dot above, for one):
  // compose once more so both sides of a comparison end in the same form.
  text = Composed(text);
  std::string lowered;
  text.toUTF8String(lowered);
  return lowered;
}

}  // namespace Melodeck::SearchText
