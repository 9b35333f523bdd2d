/*
 * Reads a library request's form. LibraryRequestValue pulls the JSON object out of the form's
 * value field, and the other functions take typed values from that object: a listing's starting
 * cursor, a list of texts or one text. An absent or null member counts as not given. A member of
 * the wrong kind throws BadRequest, which the caller answers with 400.
 */
#include "tools/music-service/LibraryRequest.h"

#include <cstdint>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tools/music-service/DecimalNumber.h"
#include "tools/music-service/FormCodec.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

}  // namespace

json LibraryRequestValue(std::string_view formBody) {
  const auto text = FieldValue(DecodeForm(formBody), P::FormValueField);
  // A missing or empty field gives an empty object, so every member then reads as absent.
  if (!text || text->empty()) return json::object();
  // With exceptions off, malformed text parses to a discarded value. That value is refused here,
  // together with any valid JSON that is not an object.
  json value = json::parse(*text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) throw BadRequest{"the form value is not a JSON object"};
  return value;
}

ListingCursor ListingStart(const json& value, std::int32_t libraryState, std::uint64_t tokenSecret) {
  // A non-null token wins over any update point, and its cursor comes back whole, keeping its own
  // StartState rather than libraryState.
  if (const auto token = value.find(P::ContinuationMember); token != value.end() && !token->is_null()) {
    if (!token->is_string()) throw BadRequest{"the continuation token must be a text"};
    const auto cursor = DecodeContinuation(token->get<std::string>(), tokenSecret);
    if (!cursor) throw BadRequest{"unknown continuation token"};
    return *cursor;
  }
  // A fresh listing ends at the current state, starts at song 0 and is page 1. Since 0 lists every
  // present song stamped above 0.
  ListingCursor cursor{libraryState, 0, 0, 1};
  if (const auto point = value.find(P::UpdatePointMember); point != value.end() && !point->is_null()) {
    std::int64_t since = -1;
    if (point->is_number_integer()) {
      since = point->get<std::int64_t>();
    } else if (point->is_string()) {
      // A text that is not a whole number, or a non-integer such as 1.5, becomes -1 and is refused
      // below. So is a number past INT32_MAX, which would not fit Since. Both "42" and 42 give 42.
      since = WholeNumber<std::int64_t>(point->get_ref<const std::string&>()).value_or(-1);
    }
    if (since < 0 || since > INT32_MAX) throw BadRequest{"the update point must be a state number"};
    cursor.Since = static_cast<std::int32_t>(since);
  }
  return cursor;
}

std::vector<std::string> RequestTextList(const json& value, std::string_view member) {
  std::vector<std::string> list;
  const auto found = value.find(member);
  if (found == value.end() || found->is_null()) return list;
  if (!found->is_array()) throw BadRequest{"\"" + std::string(member) + "\" must be an array of texts"};
  for (const auto& item : *found) {
    // One non-text item refuses the whole list.
    if (!item.is_string()) throw BadRequest{"\"" + std::string(member) + "\" must be an array of texts"};
    list.push_back(item.get<std::string>());
  }
  return list;
}

std::string RequestText(const json& value, std::string_view member) {
  const auto found = value.find(member);
  if (found == value.end() || found->is_null()) return {};
  if (!found->is_string()) throw BadRequest{"\"" + std::string(member) + "\" must be a text"};
  return found->get<std::string>();
}

}  // namespace LocalService
