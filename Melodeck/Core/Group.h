#pragma once
// A section of a list screen: a key (the section title and index entry) and
// the records filed under it, in list order.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Melodeck {

template <typename Record>
struct Group {
  std::string Key;
  std::vector<std::shared_ptr<Record>> Members;
};

template <typename Record>
using GroupList = std::vector<Group<Record>>;

// Groups `sorted` by keyOf(record): groups come in the order in which their
// keys first occur, members keep their order in `sorted`. The groups are not
// sorted again. keyOf returns a reference to a text inside the record, which
// `sorted` keeps alive while this runs.
template <typename Record, typename KeyOf>
GroupList<Record> GroupInOrder(const std::vector<std::shared_ptr<Record>>& sorted, KeyOf keyOf) {
  static_assert(std::is_lvalue_reference_v<decltype(keyOf(*sorted.front()))>,
                "keyOf must return a reference into the record");
  GroupList<Record> groups;
  std::unordered_map<std::string_view, std::size_t> indexOfKey;
  for (const auto& record : sorted) {
    const std::string& key = keyOf(*record);
    auto [where, isNew] = indexOfKey.try_emplace(key, groups.size());
    if (isNew) groups.push_back(Group<Record>{key, {}});
    groups[where->second].Members.push_back(record);
  }
  return groups;
}

}  // namespace Melodeck
