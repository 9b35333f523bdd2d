#pragma once
// The pairs of a query string: names with one or more values each, in the
// order the names first appeared. A value may come without a name (a pair
// with no '='); those values share the one "none" name. Names compare
// exactly (case-sensitive).
//
// A plain value: copies are independent; not safe to change from two threads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Melodeck {

class QueryStringCollection {
 public:
  using Name = std::optional<std::string>;

  // Appends `value` to the values of `name` (std::nullopt: the none name).
  void Add(const Name& name, std::string value);

  // The names in the order they first appeared.
  std::vector<Name> Names() const;
  // The values of `name` in the order they were added; empty when absent.
  const std::vector<std::string>& Values(const Name& name) const;
  // The values of `name` joined with commas; std::nullopt when absent.
  std::optional<std::string> Get(const Name& name) const;
  std::size_t Count() const noexcept { return entries_.size(); }

  // name=value pairs joined with '&', a name with several values written once
  // with its values joined by commas, the values of the none name without
  // "name=". Nothing is escaped again: the text is for reading, not a query
  // to send.
  std::string ToString() const;

 private:
  struct Entry {
    Name EntryName;
    std::vector<std::string> Values;
  };

  const Entry* Find(const Name& name) const;
  static std::string Joined(const Entry& entry);

  std::vector<Entry> entries_;
  // Where each named entry sits in entries_; the none name is found by
  // noneEntry_.
  std::unordered_map<std::string, std::size_t> namedEntries_;
  std::optional<std::size_t> noneEntry_;
};

}  // namespace Melodeck
