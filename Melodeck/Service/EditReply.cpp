/*
 * Wraps a parsed reply object and reads it through the ReplyMembers helpers, so every accessor
 * follows the same absent, null and wrong-type rules.
 */
#include "Melodeck/Service/EditReply.h"

#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"

namespace Melodeck {

EditReply EditReply::Parse(std::string_view text) { return EditReply(ParseReplyObject(text, "edit reply")); }

std::optional<bool> EditReply::Confirmation() const { return BoolMember(value_, Protocol::SuccessMember); }

bool EditReply::Has(std::string_view member) const { return HasMember(value_, member); }

std::string EditReply::Text(std::string_view member) const { return TextMember(value_, member); }

std::vector<ServiceEntry> EditReply::Entries(std::string_view songIdMember) const {
  std::vector<ServiceEntry> entries;
  const nlohmann::json* list = ArrayMember(value_, Protocol::EntriesMember);
  // A missing entries array gives an empty list, not an error.
  if (list == nullptr) return entries;
  entries.reserve(list->size());
  for (const nlohmann::json& element : *list) {
    // One non-object element throws for the whole reply rather than being skipped.
    RequireObject(element, "an edit reply's entry");
    entries.push_back({TextMember(element, songIdMember), TextMember(element, Protocol::EntryIdMember)});
  }
  return entries;
}

}  // namespace Melodeck
