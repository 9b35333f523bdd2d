// Names from the service, as the import files them: any bytes give a key of
// one letter (a whole UTF-8 character) or the non-letter key, and sorting by
// them never fails. A name that starts (after spaces) with an ASCII letter has
// that letter upper-cased as its key; one that starts with any other ASCII
// character, or has nothing but spaces, has the non-letter key.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Caches/TextCollator.h"

namespace {
struct Named {
  std::string Name;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string key = Melodeck::AppState::SectionKeyOf(text);
  if (key.empty() || key.size() > 4) std::abort();
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    if (key != Melodeck::AppState::NonLetterSectionKey) std::abort();
  } else if (const auto first = static_cast<unsigned char>(text[start]); first < 0x80) {
    // The next character cannot join an ASCII one unless it is a combining mark.
    const bool alone = start + 1 == text.size() || static_cast<unsigned char>(text[start + 1]) < 0x80;
    const bool isLetter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (alone && isLetter && key != std::string(1, static_cast<char>(first & ~0x20))) std::abort();
    if (!isLetter && first > ' ' && key != Melodeck::AppState::NonLetterSectionKey) std::abort();
  }
  if (key == Melodeck::AppState::NonLetterSectionKey) return 0;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (key.size() != expected) std::abort();
  // One whole character, and a letter.
  std::int32_t offset = 0;
  UChar32 letter = 0;
  U8_NEXT(key.data(), offset, static_cast<std::int32_t>(key.size()), letter);
  if (letter < 0 || offset != static_cast<std::int32_t>(key.size()) || !u_isalpha(letter)) std::abort();

  // Halves of the input sort stably whatever they hold.
  std::vector<std::shared_ptr<Named>> names{std::make_shared<Named>(Named{std::string(text.substr(size / 2))}),
                                            std::make_shared<Named>(Named{std::string(text.substr(0, size / 2))})};
  Melodeck::StableSortByText(names, [](const Named& n) -> const std::string& { return n.Name; });
  if (names.size() != 2 || !names[0] || !names[1]) std::abort();
  return 0;
}
