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
// sorted again. keyOf returns a reference to a text inside the record (a
// std::string or an InternedText), which `sorted` keeps alive while this
// runs. Each group's members are counted first, so every member list is
// made at its size.
template <typename Record, typename KeyOf>
GroupList<Record> GroupInOrder(const std::vector<std::shared_ptr<Record>>& sorted, KeyOf keyOf) {
  static_assert(std::is_lvalue_reference_v<decltype(keyOf(*sorted.front()))>,
                "keyOf must return a reference into the record");
  GroupList<Record> groups;
  std::unordered_map<std::string_view, std::size_t> indexOfKey;
  std::vector<std::size_t> sizes;
  // A sorted list holds runs of one key: the map is asked once a run.
  const auto forEachGroupIndex = [&](auto visit) {
    std::string_view runKey;
    std::size_t runIndex = 0;
    bool inRun = false;
    for (const auto& record : sorted) {
      const std::string_view key = keyOf(*record);
      if (!inRun || key != runKey) {
        auto [where, isNew] = indexOfKey.try_emplace(key, groups.size());
        if (isNew) {
          groups.push_back(Group<Record>{std::string(key), {}});
          sizes.push_back(0);
        }
        runKey = key;
        runIndex = where->second;
        inRun = true;
      }
      visit(runIndex, record);
    }
  };
  forEachGroupIndex([&](std::size_t index, const std::shared_ptr<Record>&) { ++sizes[index]; });
  for (std::size_t index = 0; index < groups.size(); ++index) groups[index].Members.reserve(sizes[index]);
  forEachGroupIndex([&](std::size_t index, const std::shared_ptr<Record>& record) {
    groups[index].Members.push_back(record);
  });
  return groups;
}

}  // namespace Melodeck
