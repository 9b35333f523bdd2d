/*
 * Tests TextCollator. StableSortByText orders records by a text taken through the given projection
 * and keeps equal texts in their original order. SortKey gives byte-comparable keys in which
 * canonically equal texts match.
 */
#include "Melodeck/Caches/TextCollator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/Melodeck/Core/NamedRecords.h"

using MelodeckTest::Make;
using MelodeckTest::Named;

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
  // The projection returns a reference to each record's Name; records is reordered in place.
  Melodeck::StableSortByText(records, [](const Named& r) -> const std::string& { return r.Name; });
  std::vector<int> order;
  for (const auto& r : records) order.push_back(r->Order);
  // Digits before letters, "10" before "2" (text order); small before capital
  // on a tie of letters; equal texts keep their order (2 before 8).
  EXPECT_EQ(order, (std::vector<int>{5, 6, 2, 8, 3, 7, 4, 1, 0}));
}

TEST(TextCollator, EqualKeysForCanonicallyEqualTexts) {
  // A precomposed "é" and "e" followed by a combining acute accent must give identical keys; the
  // empty text sorts before any letter.
  EXPECT_EQ(Melodeck::TextCollator::SortKey("\xC3\xA9"), Melodeck::TextCollator::SortKey("e\xCC\x81"));
  EXPECT_LT(Melodeck::TextCollator::SortKey("a"), Melodeck::TextCollator::SortKey("b"));
  EXPECT_LT(Melodeck::TextCollator::SortKey(""), Melodeck::TextCollator::SortKey("a"));
}
