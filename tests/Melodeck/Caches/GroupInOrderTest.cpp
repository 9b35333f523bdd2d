// Grouping a sorted list into sections: the order of groups and members,
// short lists and lists long enough to be grouped on several threads.

#include "Melodeck/Caches/Group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/Melodeck/Core/NamedRecords.h"

using MelodeckTest::Make;
using MelodeckTest::Named;

namespace {

// Each group's key and its members' orders.
using Groups = std::vector<std::pair<std::string, std::vector<int>>>;

Groups OrdersOf(const Melodeck::GroupList<Named>& groups) {
  Groups orders;
  for (const auto& group : groups) {
    orders.emplace_back(group.Key, std::vector<int>{});
    for (const auto& member : group.Members) orders.back().second.push_back(member->Order);
  }
  return orders;
}

const std::string& KeyOf(const Named& record) { return record.Key; }

}  // namespace

TEST(GroupInOrder, GroupsInFirstSeenOrderMembersInListOrder) {
  const struct {
    std::vector<std::shared_ptr<Named>> records;
    Groups groups;
  } cases[] = {
      // every key interrupted by another
      {Make({{"b1", "B", 0}, {"a1", "A", 1}, {"b2", "B", 2}, {"c1", "C", 3}, {"a2", "A", 4}}),
       {{"B", {0, 2}}, {"A", {1, 4}}, {"C", {3}}}},
      // runs of one key, and keys that come back after a run of another
      {Make({{"b1", "B", 0}, {"b2", "B", 1}, {"a1", "A", 2}, {"a2", "A", 3}, {"b3", "B", 4}, {"c1", "C", 5},
             {"c2", "C", 6}, {"a3", "A", 7}}),
       {{"B", {0, 1, 4}}, {"A", {2, 3, 7}}, {"C", {5, 6}}}},
  };
  for (const auto& [records, expected] : cases) EXPECT_EQ(OrdersOf(Melodeck::GroupInOrder(records, KeyOf)), expected);
  EXPECT_TRUE(Melodeck::GroupInOrder(std::vector<std::shared_ptr<Named>>{}, KeyOf).empty());
}

// A list long enough to be grouped in parts side by side gives the groups of
// a plain pass: runs that cross the parts' borders, keys that come back in
// later parts, a key met once, and a long list of one key.
TEST(GroupInOrder, ALongListGroupsAsAPlainPass) {
  const auto plainPass = [](const std::vector<std::shared_ptr<Named>>& records) {
    Groups groups;
    for (const auto& record : records) {
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == record->Key; });
      if (group == groups.end()) group = groups.insert(groups.end(), {record->Key, {}});
      group->second.push_back(record->Order);
    }
    return groups;
  };
  const auto listOf = [](std::size_t size, auto keyAt) {
    std::vector<std::shared_ptr<Named>> records;
    for (std::size_t i = 0; i < size; ++i) {
      records.push_back(std::make_shared<Named>(Named{"", keyAt(i), static_cast<int>(i)}));
    }
    return records;
  };
  const std::size_t size = 3 * Melodeck::kParallelSortMinimum + 11;
  const std::vector<std::shared_ptr<Named>> lists[] = {
      // Runs of 997 (crossing every border), the keys coming back in turn.
      listOf(size, [](std::size_t i) { return std::string(1, static_cast<char>('A' + (i / 997) % 5)); }),
      // One key, then one record of another at the very end.
      listOf(size, [&](std::size_t i) { return std::string(i + 1 == size ? "Z" : "Y"); }),
      // A new key every record.
      listOf(Melodeck::kParallelSortMinimum, [](std::size_t i) { return std::to_string(i); }),
  };
  for (const auto& records : lists) EXPECT_EQ(OrdersOf(Melodeck::GroupInOrder(records, KeyOf)), plainPass(records));
}
