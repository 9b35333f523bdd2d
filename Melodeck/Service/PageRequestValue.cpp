#include "Melodeck/Service/PageRequestValue.h"

#include <nlohmann/json.hpp>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"

namespace Melodeck {

std::string PageRequestValue(std::string_view token, const std::optional<std::string>& storedPoint) {
  if (!token.empty() && token != ServiceTexts::InitialContinuationToken) {
    return nlohmann::json{{Protocol::ContinuationMember, token}}.dump();
  }
  if (storedPoint && !storedPoint->empty()) {
    // Read as the reply it came from was: copying a value into the request
    // and writing it out recurse once per level, so a point nested deeper
    // than a reply may be is not sent.
    try {
      const nlohmann::json point = ParseReply(*storedPoint, "stored update point");
      if (!point.is_null()) return nlohmann::json{{Protocol::UpdatePointMember, point}}.dump();
    } catch (const MusicServiceError&) {
      // Not JSON, or nested too deeply: the whole library is asked for.
    }
  }
  return "{}";
}

}  // namespace Melodeck
