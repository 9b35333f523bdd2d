#pragma once
// Reading the members of the service's JSON replies by the protocol's type
// rules. A member that is absent and one that is null read alike ("not
// there"); a member of another type than the protocol gives it is a bad
// reply (MusicServiceError, Kind::BadReply), which ends what is being read.
// Names are matched exactly. No function here keeps a reference past its
// call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Melodeck {

// `value` itself, when it is an object; else throws BadReply naming `what`.
const nlohmann::json& RequireObject(const nlohmann::json& value, std::string_view what);
// The deepest nesting of arrays and objects a reply may have (a library page
// needs four levels); deeper is a bad reply, so that nothing that writes a
// reply's value back or walks it can overflow the stack.
inline constexpr std::size_t kMaxReplyDepth = 64;
// `reply` parsed as JSON. Throws BadReply (without quoting the reply) when it
// is not JSON or is nested deeper than kMaxReplyDepth.
nlohmann::json ParseReply(std::string_view reply, std::string_view what);
// `reply` parsed as one JSON object. Throws BadReply as ParseReply does, and
// when it is not an object.
nlohmann::json ParseReplyObject(std::string_view reply, std::string_view what);

// Whether the member is there, whatever its type.
bool HasMember(const nlohmann::json& object, std::string_view name);
// The member's truth value; none when it is not there. Another type is a bad
// reply.
std::optional<bool> BoolMember(const nlohmann::json& object, std::string_view name);
// The member's text; none when it is not there.
std::optional<std::string> OptionalTextMember(const nlohmann::json& object, std::string_view name);
// The member's text; "" when it is not there.
std::string TextMember(const nlohmann::json& object, std::string_view name);
// The member's integer when it fits 32 bits; none when it is not there.
// Another type, a fraction or a number out of range is a bad reply.
std::optional<std::int32_t> IntMember(const nlohmann::json& object, std::string_view name);
// The member's array; null when it is not there.
const nlohmann::json* ArrayMember(const nlohmann::json& object, std::string_view name);
// The member's value as JSON text (a string keeps its quotes); none when it
// is not there.
std::optional<std::string> JsonTextMember(const nlohmann::json& object, std::string_view name);

}  // namespace Melodeck
