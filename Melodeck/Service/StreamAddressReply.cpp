/*
 * Reads the service's stream-address reply. An empty reply throws NoReply, and a refusal mark
 * anywhere in the text gives none before any parsing. Otherwise the reply must parse as a JSON
 * object whose url member is a non-empty string.
 */
#include "Melodeck/Service/StreamAddressReply.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"

namespace Melodeck {

bool IsStreamRefusal(std::string_view reply) {
  return std::any_of(Protocol::StreamRefusalMarks.begin(), Protocol::StreamRefusalMarks.end(),
                     [&](std::string_view mark) { return reply.find(mark) != std::string_view::npos; });
}

std::optional<std::string> ReadStreamAddressReply(std::string_view reply) {
  if (reply.empty()) throw MusicServiceError(MusicServiceError::Kind::NoReply, "empty stream-address reply");
  // Marks are checked before parsing, so a refusal page that is not JSON still reads as a refusal
  // rather than a bad reply.
  if (IsStreamRefusal(reply)) return std::nullopt;
  const nlohmann::json json = ParseReply(reply, "stream-address reply");
  const auto member = json.find(Protocol::StreamUrlMember);
  if (!json.is_object() || member == json.end() || !member->is_string() ||
      member->get_ref<const std::string&>().empty()) {
    throw MusicServiceError(MusicServiceError::Kind::BadReply, "stream-address reply without an address");
  }
  return member->get<std::string>();
}

}  // namespace Melodeck
