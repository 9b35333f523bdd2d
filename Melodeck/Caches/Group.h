#pragma once
// A section of a list screen: a key (the section title and index entry) and
// the records filed under it, in list order.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Melodeck/Caches/ParallelSort.h"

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
// runs; it only reads the record.
//
// A long list is grouped on threads started and joined inside the call
// (ForEachPartSideBySide), as reading every record's key and counting every
// member is a wait for the record's memory: the runs of one key are found
// in parts side by side, then each group, made at its size, is filled by one
// thread. keyOf is then called from several threads at once.
template <typename Record, typename KeyOf>
GroupList<Record> GroupInOrder(const std::vector<std::shared_ptr<Record>>& sorted, KeyOf keyOf) {
  static_assert(std::is_lvalue_reference_v<decltype(keyOf(*sorted.front()))>,
                "keyOf must return a reference into the record");
  // Records [Begin, End) of `sorted`, all of one key.
  struct Run {
    std::string_view Key;
    std::size_t Begin;
    std::size_t End;
  };
  const std::size_t threads = SideBySideThreadsFor(sorted.size());
  std::vector<std::vector<Run>> runsOfPart(threads);
  ForEachPartSideBySide(sorted.size(), [&](std::size_t part, std::size_t begin, std::size_t end) {
    std::vector<Run>& runs = runsOfPart[part];
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view key = keyOf(*sorted[i]);
      if (runs.empty() || runs.back().Key != key) {
        runs.push_back({key, i, i + 1});
      } else {
        runs.back().End = i + 1;
      }
    }
  });

  // A sorted list holds runs of one key: the map is asked once a run.
  GroupList<Record> groups;
  std::vector<std::vector<const Run*>> runsOfGroup;
  std::vector<std::size_t> sizes;
  std::unordered_map<std::string_view, std::size_t> indexOfKey;
  for (const std::vector<Run>& runs : runsOfPart) {
    for (const Run& run : runs) {
      const auto [where, isNew] = indexOfKey.try_emplace(run.Key, groups.size());
      if (isNew) {
        groups.push_back(Group<Record>{std::string(run.Key), {}});
        runsOfGroup.emplace_back();
        sizes.push_back(0);
      }
      runsOfGroup[where->second].push_back(&run);
      sizes[where->second] += run.End - run.Begin;
    }
  }

  // The groups dealt to the threads largest first, each to the one with the
  // fewest members so far.
  std::vector<std::size_t> bySize(groups.size());
  for (std::size_t index = 0; index < groups.size(); ++index) bySize[index] = index;
  std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  std::vector<std::vector<std::size_t>> groupsOfThread(threads);
  std::vector<std::size_t> load(threads, 0);
  for (const std::size_t index : bySize) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    groupsOfThread[least].push_back(index);
    load[least] += sizes[index];
  }
  RunSideBySide(threads, [&](std::size_t thread) {
    for (const std::size_t index : groupsOfThread[thread]) {
      std::vector<std::shared_ptr<Record>>& members = groups[index].Members;
      members.reserve(sizes[index]);
      for (const Run* run : runsOfGroup[index]) {
        members.insert(members.end(), sorted.begin() + static_cast<std::ptrdiff_t>(run->Begin),
                       sorted.begin() + static_cast<std::ptrdiff_t>(run->End));
      }
    }
  });
  return groups;
}

}  // namespace Melodeck
