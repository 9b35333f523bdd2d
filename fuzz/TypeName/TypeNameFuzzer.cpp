// Type names as a file or a peer might send them to the type factory: any
// bytes either find a registered type, find none, or are refused with
// std::invalid_argument; only a registered type is ever made, and only when
// its name (trimmed, any letter case) and module match.

#include <any>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "QuorvelsLib/TypeFactory.h"

namespace {

struct Made {
  Made() = default;
  explicit Made(int value) : Value(value) {}
  int Value = 0;
};

bool Registered() {
  QuorvelsLib::TypeFactory::Register<Made>("Fuzz", "Made").Constructor<>().Constructor<int>();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = Registered();
  (void)registered;
  const std::string name(reinterpret_cast<const char*>(data), size);
  try {
    const std::any made = QuorvelsLib::TypeFactory::Create(name, {std::any(7)});
    const auto object = std::any_cast<std::shared_ptr<Made>>(made);
    if (!object || object->Value != 7) std::abort();
    const auto comma = name.find(',');
    if (comma == std::string::npos) std::abort();  // made from a name without a module
  } catch (const std::invalid_argument&) {
    // Refused: no comma, or no such type.
  }
  return 0;
}
