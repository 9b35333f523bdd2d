/*
 * Turns a reply's bytes into a JSON value within fixed depth, text-length and stop limits, then
 * reads single members under strict type rules. ParseReply and ParseReplyObject read through
 * ReplyReadLimits and send any failure to ThrowReplyReadFailure. Every member reader goes through
 * Present, so an absent member and a null one behave alike, and a present member of the wrong type
 * ends in BadMember's throw.
 */
#include "Melodeck/Service/ReplyMembers.h"

#include <limits>
#include <utility>

#include "Melodeck/Service/MusicServiceError.h"
#include "Platform/Foundation/JsonDocumentBuilder.h"
#include "Platform/Net/HttpException.h"

namespace Melodeck {
namespace {

// The message names only the member and the expected type, never the value found.
[[noreturn]] void BadMember(std::string_view name, std::string_view expected) {
  throw MusicServiceError(MusicServiceError::Kind::BadReply,
                          "reply member \"" + std::string(name) + "\" is not " + std::string(expected));
}

// The member's value, or null when it is absent or JSON null.
const nlohmann::json* Present(const nlohmann::json& object, std::string_view name) {
  // On a value that is not an object, find gives end(), so every reader treats all its members as
  // absent.
  const auto member = object.find(name);
  if (member == object.end() || member->is_null()) return nullptr;
  return &*member;
}

}  // namespace

const nlohmann::json& RequireObject(const nlohmann::json& value, std::string_view what) {
  if (!value.is_object()) {
    throw MusicServiceError(MusicServiceError::Kind::BadReply, std::string(what) + " is not a JSON object");
  }
  return value;
}

Foundation::JsonReadLimits ReplyReadLimits(const std::shared_ptr<Net::AbortSignal>& stop) {
  Foundation::JsonReadLimits limits;
  limits.MaxDepth = kMaxReplyDepth;
  limits.MaxTextLength = kMaxReplyTextLength;
  // The lambda captures its own copy of the shared pointer, so the signal stays alive for the
  // whole read even if the caller lets go of it.
  if (stop) limits.Stopped = [stop] { return stop->Aborted(); };
  return limits;
}

void ThrowReplyReadFailure(Foundation::JsonReadFailure why, std::string_view what) {
  using Failure = Foundation::JsonReadFailure;
  const std::string subject(what);
  switch (why) {
    case Failure::Stopped: throw Net::HttpException(Net::HttpErrorKind::Aborted, "reading the " + subject + " stopped");
    case Failure::TooDeep:
      throw MusicServiceError(MusicServiceError::Kind::BadReply,
                              subject + " is nested deeper than " + std::to_string(kMaxReplyDepth) + " levels");
    case Failure::TextTooLong:
      throw MusicServiceError(MusicServiceError::Kind::BadReply, subject + " holds a text longer than " +
                                                                     std::to_string(kMaxReplyTextLength) + " bytes");
    // None is not expected here. It falls through with NotJson, so the function still throws as
    // [[noreturn]] requires.
    case Failure::None:
    case Failure::NotJson: break;
  }
  // Never the parser's own message: it would quote the reply.
  throw MusicServiceError(MusicServiceError::Kind::BadReply, subject + " is not JSON");
}

nlohmann::json ParseReply(std::string_view reply, std::string_view what, const std::shared_ptr<Net::AbortSignal>& stop) {
  Foundation::JsonDocument document = Foundation::ReadJsonDocument(reply, ReplyReadLimits(stop));
  // An empty Value means the read ended early. The throw never returns, so the move below runs
  // only on success.
  if (!document.Value) ThrowReplyReadFailure(document.Failure, what);
  return std::move(*document.Value);
}

nlohmann::json ParseReplyObject(std::string_view reply, std::string_view what,
                                const std::shared_ptr<Net::AbortSignal>& stop) {
  nlohmann::json value = ParseReply(reply, what, stop);
  // Called only for its throw; the returned reference is not needed.
  RequireObject(value, what);
  return value;
}

bool HasMember(const nlohmann::json& object, std::string_view name) { return Present(object, name) != nullptr; }

std::optional<bool> BoolMember(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* value = Present(object, name);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) BadMember(name, "a bool");
  return value->get<bool>();
}

std::optional<std::string> OptionalTextMember(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* value = Present(object, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) BadMember(name, "a text");
  return value->get<std::string>();
}

std::string TextMember(const nlohmann::json& object, std::string_view name) {
  // An absent member, a null one and an empty string all give "", so callers cannot tell them
  // apart; a non-string still throws.
  return OptionalTextMember(object, name).value_or(std::string());
}

std::optional<std::int32_t> IntMember(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* value = Present(object, name);
  if (!value) return std::nullopt;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The library stores non-negative integers as unsigned and negative ones as signed, so both
  // kinds are checked. 3000000000 is unsigned but above kMax, and -3000000000 is below kMin; both
  // fall through to the throw. A fraction such as 1.5 matches neither branch.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(number);
  } else if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    if (number >= kMin && number <= kMax) return static_cast<std::int32_t>(number);
  }
  BadMember(name, "a 32-bit integer");
}

const nlohmann::json* ArrayMember(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* value = Present(object, name);
  // The pointer points into `object` and is valid only while that value lives unchanged.
  if (value && !value->is_array()) BadMember(name, "an array");
  return value;
}

std::optional<std::string> JsonTextMember(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* value = Present(object, name);
  if (!value) return std::nullopt;
  // dump() with no indent gives compact JSON: 17 becomes "17", the string abc becomes "\"abc\"".
  return value->dump();
}

}  // namespace Melodeck
