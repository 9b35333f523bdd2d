#pragma once
// The culture-aware text order of the user's locale (ICU collation), used
// for the list orders that are sorted in memory. Orders done by the database
// stay byte order; this is only for in-memory sorts.
//
// Thread-safe: each thread uses its own collator instance.

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace Melodeck {

class TextCollator {
 public:
  // A key whose byte order (std::string's operator<) is the collation order of
  // `utf8`; texts that collate as equal get equal keys. Invalid UTF-8 sorts as
  // if each bad sequence were U+FFFD.
  static std::string SortKey(std::string_view utf8);
};

// Stable sort of `records` by the collation order of textOf(record): records
// whose texts collate as equal keep their order. Each key is computed once.
template <typename Record, typename TextOf>
void StableSortByText(std::vector<std::shared_ptr<Record>>& records, TextOf textOf) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  for (const auto& record : records) keys.push_back(TextCollator::SortKey(textOf(*record)));
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<std::shared_ptr<Record>> sorted;
  sorted.reserve(records.size());
  for (std::size_t index : order) sorted.push_back(std::move(records[index]));
  records = std::move(sorted);
}

}  // namespace Melodeck
