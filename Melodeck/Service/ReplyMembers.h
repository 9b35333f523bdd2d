#pragma once
// Reading the members of the service's JSON replies by the protocol's type
// rules. A member that is absent and one that is null read alike ("not
// there"); a member of another type than the protocol gives it is a bad
// reply (MusicServiceError, Kind::BadReply), which ends what is being read.
// Names are matched exactly. No function here keeps a reference past its
// call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/JsonReadLimits.h"
#include "Platform/Net/AbortSignal.h"

namespace Melodeck {

// `value` itself, when it is an object; else throws BadReply naming `what`.
const nlohmann::json& RequireObject(const nlohmann::json& value, std::string_view what);
// The deepest nesting of arrays and objects a reply may have (a library page
// needs four levels); deeper is a bad reply, so that nothing that writes a
// reply's value back or walks it can overflow the stack.
inline constexpr std::size_t kMaxReplyDepth = 64;
// The longest text (a string or a member name, as decoded) a reply may hold:
// far above any real title, name or address; a longer one is a bad reply,
// so one member can never cost the database and the lists its whole size.
inline constexpr std::size_t kMaxReplyTextLength = 64 * 1024;

// The limits every reply is read within; `stop` (may be null) fired ends the
// read within a few milliseconds.
Foundation::JsonReadLimits ReplyReadLimits(const std::shared_ptr<Net::AbortSignal>& stop);
// Raises what a read of `what` that ended for `why` (not None) means: a
// BadReply naming the limit (never quoting the reply), or, once stopped,
// Net::HttpException of kind Aborted.
[[noreturn]] void ThrowReplyReadFailure(Foundation::JsonReadFailure why, std::string_view what);

// `reply` parsed as JSON, in time linear in its size, within
// ReplyReadLimits(stop). Throws as ThrowReplyReadFailure.
nlohmann::json ParseReply(std::string_view reply, std::string_view what,
                          const std::shared_ptr<Net::AbortSignal>& stop = nullptr);
// `reply` parsed as one JSON object. Throws as ParseReply does, and BadReply
// when it is not an object.
nlohmann::json ParseReplyObject(std::string_view reply, std::string_view what,
                                const std::shared_ptr<Net::AbortSignal>& stop = nullptr);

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
