/*
 * Builds a library page request's JSON body: a continuation token when one is in hand, else the
 * stored update point, else "{}".
 */
#include "Melodeck/Core/Service/PageRequestValue.h"

#include <nlohmann/json.hpp>

#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"

namespace Melodeck {

std::string PageRequestValue(std::string_view token, const std::optional<std::string>& storedPoint) {
  // An empty or initial token means no page is read yet.
  if (!token.empty() && token != ServiceTexts::InitialContinuationToken) {
    return nlohmann::json{{Protocol::ContinuationMember, token}}.dump();
  }
  if (storedPoint && !storedPoint->empty()) {
    // Parsed without exceptions: a point that is not JSON, or null, falls through to "{}".
    const nlohmann::json point = nlohmann::json::parse(*storedPoint, nullptr, false);
    if (!point.is_discarded() && !point.is_null()) return nlohmann::json{{Protocol::UpdatePointMember, point}}.dump();
  }
  return "{}";
}

}  // namespace Melodeck
