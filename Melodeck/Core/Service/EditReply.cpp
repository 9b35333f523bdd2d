/*
 * Parses an edit request's reply and reads its members by the protocol's types. Parse only checks
 * that the text is one JSON object; each accessor looks its member up when called, so a member of
 * the wrong type throws MusicServiceError (BadReply) only when it is read. A member that is absent
 * or JSON null counts as missing everywhere.
 */
#include "Melodeck/Core/Service/EditReply.h"

#include "Melodeck/Core/Service/MusicServiceError.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"

namespace Melodeck {
namespace {

using nlohmann::json;

[[noreturn]] void Bad(std::string_view what) {
  throw MusicServiceError(MusicServiceError::Kind::BadReply, "edit reply: " + std::string(what));
}

std::string TextOf(const json* value, std::string_view member) {
  if (value == nullptr) return {};
  if (!value->is_string()) Bad("\"" + std::string(member) + "\" is not a text");
  return value->get<std::string>();
}

}  // namespace

EditReply EditReply::Parse(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value instead of a library exception, so
  // it too ends as a BadReply.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) Bad("not JSON");
  if (!value.is_object()) Bad("not a JSON object");
  return EditReply(std::move(value));
}

const json* EditReply::Member(const json& object, std::string_view member) {
  const auto found = object.find(member);
  // Null is treated as absent: for {"x": null}, Has("x") is false and Text("x") is "".
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// None when the success member is missing or null; a string such as "true" throws instead of being
// read as a bool.
std::optional<bool> EditReply::Confirmation() const {
  const json* value = Member(value_, Protocol::SuccessMember);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) Bad("the confirmation is not a bool");
  return value->get<bool>();
}

bool EditReply::Has(std::string_view member) const { return Member(value_, member) != nullptr; }

std::string EditReply::Text(std::string_view member) const { return TextOf(Member(value_, member), member); }

std::vector<ServiceEntry> EditReply::Entries(std::string_view songIdMember) const {
  std::vector<ServiceEntry> entries;
  const json* list = Member(value_, Protocol::EntriesMember);
  if (list == nullptr) return entries;
  if (!list->is_array()) Bad("the entries are not an array");
  entries.reserve(list->size());
  for (const json& element : *list) {
    if (!element.is_object()) Bad("an entry is not an object");
    // A missing song id or entry id reads as "", but a non-text one throws and the entries
    // gathered so far are lost.
    entries.push_back({TextOf(Member(element, songIdMember), songIdMember),
                       TextOf(Member(element, Protocol::EntryIdMember), Protocol::EntryIdMember)});
  }
  return entries;
}

}  // namespace Melodeck
