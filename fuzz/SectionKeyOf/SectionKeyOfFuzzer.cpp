// Names from the service, as the import files them: any bytes give a key of
// one letter (a whole UTF-8 character) or the non-letter key, and sorting by
// them never fails.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/TextCollator.h"

namespace {
struct Named {
  std::string Name;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string key = Melodeck::AppState::SectionKeyOf(text);
  if (key.empty() || key.size() > 4) std::abort();
  if (key == Melodeck::AppState::NonLetterSectionKey) return 0;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (key.size() != expected) std::abort();

  // Halves of the input sort stably whatever they hold.
  std::vector<std::shared_ptr<Named>> names{std::make_shared<Named>(Named{std::string(text.substr(size / 2))}),
                                            std::make_shared<Named>(Named{std::string(text.substr(0, size / 2))})};
  Melodeck::StableSortByText(names, [](const Named& n) -> const std::string& { return n.Name; });
  if (names.size() != 2 || !names[0] || !names[1]) std::abort();
  return 0;
}
