// The service address setting comes from the environment or the command line:
// any text either parses to an address that reads back the same, or is
// rejected with std::invalid_argument.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "Melodeck/Core/ServiceAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto parts = Melodeck::ServiceAddress::Parse(text);
    const std::string normal = parts.ToString();
    if (Melodeck::ServiceAddress::Parse(normal).ToString() != normal) std::abort();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
