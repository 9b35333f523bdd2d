#pragma once
// An edit's reply, read: the JSON object the service answers an edit with,
// and typed access to its members.
//
// Members are read by the rules of ReplyMembers: a member that is absent and
// one that is JSON null read the same; a member of another type than asked
// for, and a reply that is not a JSON object, throw MusicServiceError
// (BadReply); the message never quotes the reply.
// A value type; no threads of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Melodeck {

// One playlist entry the service made: the song and the entry's identifier.
struct ServiceEntry {
  std::string SongId;
  std::string EntryId;
};

class EditReply {
 public:
  static EditReply Parse(std::string_view text);

  // The service's own yes or no (the success member); none when absent.
  std::optional<bool> Confirmation() const;
  // Whether `member` is present and not null, whatever its type.
  bool Has(std::string_view member) const;
  // The text of `member`; "" when absent.
  std::string Text(std::string_view member) const;
  // The entries array: each element an object whose `songIdMember` and
  // entry-identifier member are texts (either may be absent: ""). Empty when
  // the member is absent.
  std::vector<ServiceEntry> Entries(std::string_view songIdMember) const;

 private:
  explicit EditReply(nlohmann::json value) : value_(std::move(value)) {}

  nlohmann::json value_;
};

}  // namespace Melodeck
