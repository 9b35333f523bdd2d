#include "Melodeck/Core/TextCollator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Core/Group.h"

namespace {

struct Named {
  std::string Name;
  std::string Key;
  int Order = 0;
};

std::vector<std::shared_ptr<Named>> Make(std::initializer_list<Named> items) {
  std::vector<std::shared_ptr<Named>> made;
  for (const Named& item : items) made.push_back(std::make_shared<Named>(item));
  return made;
}

}  // namespace

TEST(TextCollator, SortsCultureAwareAndStable) {
  auto records = Make({{"zebra", "", 0},
                       {"\xC3\x89" "clair", "", 1},  // Éclair sorts with the e's
                       {"apple", "", 2},
                       {"Apple", "", 3},
                       {"eclair", "", 4},
                       {"10 Songs", "", 5},
                       {"2 Songs", "", 6},
                       {"Banana", "", 7},
                       {"apple", "", 8}});
  Melodeck::StableSortByText(records, [](const Named& r) -> const std::string& { return r.Name; });
  std::vector<int> order;
  for (const auto& r : records) order.push_back(r->Order);
  // Digits before letters, "10" before "2" (text order); small before capital
  // on a tie of letters; equal texts keep their order (2 before 8).
  EXPECT_EQ(order, (std::vector<int>{5, 6, 2, 8, 3, 7, 4, 1, 0}));
}

TEST(TextCollator, EqualKeysForCanonicallyEqualTexts) {
  EXPECT_EQ(Melodeck::TextCollator::SortKey("\xC3\xA9"), Melodeck::TextCollator::SortKey("e\xCC\x81"));
  EXPECT_LT(Melodeck::TextCollator::SortKey("a"), Melodeck::TextCollator::SortKey("b"));
  EXPECT_LT(Melodeck::TextCollator::SortKey(""), Melodeck::TextCollator::SortKey("a"));
}

TEST(GroupInOrder, GroupsInFirstSeenOrderMembersInListOrder) {
  using Expected = std::vector<std::pair<std::string, std::vector<int>>>;
  const auto keyOf = [](const Named& r) -> const std::string& { return r.Key; };
  const struct {
    std::vector<std::shared_ptr<Named>> records;
    Expected groups;
  } cases[] = {
      // every key interrupted by another
      {Make({{"b1", "B", 0}, {"a1", "A", 1}, {"b2", "B", 2}, {"c1", "C", 3}, {"a2", "A", 4}}),
       {{"B", {0, 2}}, {"A", {1, 4}}, {"C", {3}}}},
      // runs of one key, and keys that come back after a run of another
      {Make({{"b1", "B", 0}, {"b2", "B", 1}, {"a1", "A", 2}, {"a2", "A", 3}, {"b3", "B", 4}, {"c1", "C", 5},
             {"c2", "C", 6}, {"a3", "A", 7}}),
       {{"B", {0, 1, 4}}, {"A", {2, 3, 7}}, {"C", {5, 6}}}},
  };
  for (const auto& [records, expected] : cases) {
    const auto groups = Melodeck::GroupInOrder(records, keyOf);
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].Key, expected[i].first);
      std::vector<int> members;
      for (const auto& m : groups[i].Members) members.push_back(m->Order);
      EXPECT_EQ(members, expected[i].second) << groups[i].Key;
    }
  }
  EXPECT_TRUE(Melodeck::GroupInOrder(std::vector<std::shared_ptr<Named>>{}, keyOf).empty());
}
