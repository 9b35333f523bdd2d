/*
 * Keeps entries in a vector in first-appearance order. A hash map gives a named entry's index, and
 * noneEntry_ gives the none name's index. Add and Find use both, and Joined builds the
 * comma-joined text for Get and ToString.
 */
#include "Melodeck/Service/QueryStringCollection.h"

namespace Melodeck {

void QueryStringCollection::Add(const Name& name, std::string value) {
  std::size_t index = entries_.size();
  if (name) {
    // try_emplace records the new index only for an unseen name, which then triggers the push_back
    // below. Add("a","1"), Add("b","2"), Add("a","3") gives a:[1,3], b:[2].
    index = namedEntries_.try_emplace(*name, index).first->second;
  } else {
    index = noneEntry_.value_or(index);
    noneEntry_ = index;
  }
  if (index == entries_.size()) entries_.push_back(Entry{name, {}});
  entries_[index].Values.push_back(std::move(value));
}

const QueryStringCollection::Entry* QueryStringCollection::Find(const Name& name) const {
  if (!name) return noneEntry_ ? &entries_[*noneEntry_] : nullptr;
  const auto found = namedEntries_.find(*name);
  return found == namedEntries_.end() ? nullptr : &entries_[found->second];
}

std::vector<QueryStringCollection::Name> QueryStringCollection::Names() const {
  std::vector<Name> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.EntryName);
  return names;
}

const std::vector<std::string>& QueryStringCollection::Values(const Name& name) const {
  // A static empty vector, so an absent name can still be answered by reference.
  static const std::vector<std::string> kNone;
  const Entry* entry = Find(name);
  return entry ? entry->Values : kNone;
}

std::string QueryStringCollection::Joined(const Entry& entry) {
  std::string joined;
  for (const std::string& value : entry.Values) {
    // Compares addresses, not text, so equal values are still separated correctly.
    if (&value != &entry.Values.front()) joined.push_back(',');
    joined += value;
  }
  return joined;
}

std::optional<std::string> QueryStringCollection::Get(const Name& name) const {
  const Entry* entry = Find(name);
  if (!entry) return std::nullopt;
  return Joined(*entry);
}

std::string QueryStringCollection::ToString() const {
  std::string query;
  for (const Entry& entry : entries_) {
    if (&entry != &entries_.front()) query.push_back('&');
    if (entry.EntryName) {
      query += *entry.EntryName;
      query.push_back('=');
    }
    query += Joined(entry);
  }
  return query;
}

}  // namespace Melodeck
