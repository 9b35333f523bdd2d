#pragma once
// Whether bytes are valid UTF-8, so that they can stand as JSON text as they
// are: what fuzz targets need to know before they expect a JSON round trip.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace MelodeckFuzz {

inline bool IsValidUtf8(std::string_view bytes) {
  try {
    (void)nlohmann::json(std::string(bytes)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace MelodeckFuzz
