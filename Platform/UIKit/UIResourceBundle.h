#pragma once
// The program's resources compiled into the binary: named byte blobs,
// registered at start-up by code that melodeck_resources() (in
// cmake/MelodeckResources.cmake) generates from files in the source tree.
// Registration happens during static initialisation; lookups afterwards are
// read-only and safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {

class UIResourceBundle {
 public:
  // Adds (or replaces) a resource; `bytes` must stay valid for the whole
  // process (the generated arrays are static).
  static void Register(std::string_view name, std::span<const std::uint8_t> bytes);
  static std::optional<std::span<const std::uint8_t>> Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace UIKit
