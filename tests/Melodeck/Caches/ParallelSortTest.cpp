// The parallel sort against std::sort on the same elements: sizes around
// the threshold where it starts threads, and orders that stress the merge
// (equal keys broken by identity, already sorted, reversed).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Melodeck/Caches/ParallelSort.h"

using Melodeck::kParallelSortMinimum;
using Melodeck::ParallelSort;

namespace {

// A text key that ties often and a unique identity, ordered as the list
// caches order rows: by key, equal keys by identity. The key is a string so
// that an element lost or moved from twice shows as an empty key.
struct Row {
  std::string Key;
  std::size_t Id = 0;
};

bool ByKeyThenId(const Row& left, const Row& right) {
  if (const int order = left.Key.compare(right.Key); order != 0) return order < 0;
  return left.Id < right.Id;
}

enum class Shape { Random, FewKeys, OneKey, Sorted, Reversed, PipeOrgan };

std::vector<Row> RowsOf(std::size_t size, Shape shape) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(size));
  std::vector<Row> rows(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t key = 0;
    switch (shape) {
      case Shape::Random: key = random(); break;
      case Shape::FewKeys: key = random() % 7; break;
      case Shape::OneKey: key = 0; break;
      case Shape::Sorted: key = i; break;
      case Shape::Reversed: key = size - i; break;
      case Shape::PipeOrgan: key = std::min(i, size - i); break;
    }
    // Fixed width, so that byte order is number order.
    std::string text = std::to_string(key);
    rows[i].Key = std::string(12 - text.size(), '0') + text;
    // Identities shuffled against the keys, so ties are not already in order.
    rows[i].Id = (i * 7919) % (size + 1);
  }
  return rows;
}

TEST(ParallelSortTest, GivesTheSingleThreadedOrder) {
  const std::size_t sizes[] = {0,
                               1,
                               kParallelSortMinimum - 1,
                               kParallelSortMinimum,
                               kParallelSortMinimum + 1,
                               kParallelSortMinimum + 3,
                               4 * kParallelSortMinimum + 7,
                               100'003};
  const Shape shapes[] = {Shape::Random, Shape::FewKeys, Shape::OneKey, Shape::Sorted, Shape::Reversed, Shape::PipeOrgan};
  for (const std::size_t size : sizes) {
    for (const Shape shape : shapes) {
      SCOPED_TRACE("size " + std::to_string(size) + ", shape " + std::to_string(static_cast<int>(shape)));
      std::vector<Row> expected = RowsOf(size, shape);
      std::vector<Row> sorted = expected;
      std::sort(expected.begin(), expected.end(), ByKeyThenId);
      ParallelSort(sorted.begin(), sorted.end(), ByKeyThenId);
      ASSERT_EQ(sorted.size(), expected.size());
      for (std::size_t i = 0; i < size; ++i) {
        ASSERT_EQ(sorted[i].Key, expected[i].Key) << "at " << i;
        ASSERT_EQ(sorted[i].Id, expected[i].Id) << "at " << i;
      }
    }
  }
}

TEST(ParallelSortTest, AComparisonThatThrowsOnAnyThreadReachesTheCaller) {
  std::vector<Row> rows = RowsOf(4 * kParallelSortMinimum, Shape::Random);
  std::atomic<int> calls{0};
  // Late enough that every part's thread is sorting when one call throws.
  const int throwingCall = 50'000;
  auto throwing = [&](const Row& left, const Row& right) {
    if (calls.fetch_add(1, std::memory_order_relaxed) == throwingCall) throw std::runtime_error("comparison failed");
    return ByKeyThenId(left, right);
  };
  EXPECT_THROW(ParallelSort(rows.begin(), rows.end(), throwing), std::runtime_error);
  EXPECT_EQ(rows.size(), 4 * kParallelSortMinimum);
}

}  // namespace
