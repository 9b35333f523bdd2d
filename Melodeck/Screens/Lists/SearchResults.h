#pragma once
// What a list screen's search found: some records of one searched list (a
// LoweredNames' members), in list order, with the lowered text they were
// found by. The records are named by their place in that list, so a result
// of 100,000 songs is one array of numbers: making, handing over and
// dropping it touches no record and no reference count.
//
// Immutable; copies share one body, so a copy is cheap and may cross to
// another thread. The list it names stays alive as long as any copy.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Melodeck {

template <typename Record>
class SearchResults {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  using RecordList = std::vector<RecordPtr>;

  // Goes through the records found, in list order.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = RecordPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = const RecordPtr*;
    using reference = const RecordPtr&;

    Iterator() = default;
    Iterator(const RecordList* list, const std::uint32_t* at) : list_(list), at_(at) {}
    reference operator*() const { return (*list_)[*at_]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.at_ == b.at_; }

   private:
    const RecordList* list_ = nullptr;
    const std::uint32_t* at_ = nullptr;
  };

  // Nothing found, by no text.
  SearchResults() = default;
  // The records at `places` (ascending) of `list`, found by `loweredQuery`.
  SearchResults(std::shared_ptr<const RecordList> list, std::vector<std::uint32_t> places, std::string loweredQuery)
      : body_(std::make_shared<const Body>(Body{std::move(list), std::move(places), std::move(loweredQuery)})) {}

  std::size_t size() const noexcept { return body_ ? body_->places.size() : 0; }
  bool empty() const noexcept { return size() == 0; }
  // The `index`th record found; `index` must be below size().
  const RecordPtr& operator[](std::size_t index) const { return (*body_->list)[body_->places[index]]; }
  Iterator begin() const { return body_ ? Iterator(body_->list.get(), body_->places.data()) : Iterator(); }
  Iterator end() const {
    return body_ ? Iterator(body_->list.get(), body_->places.data() + body_->places.size()) : Iterator();
  }

  // Whether these are records of `list` (the very list, not an equal one).
  bool AreOf(const std::shared_ptr<const RecordList>& list) const noexcept { return body_ && body_->list == list; }
  // The places in the list of the records found, ascending.
  const std::vector<std::uint32_t>& Places() const noexcept { return body_ ? body_->places : kNoPlaces; }
  // The lowered text they were found by (empty for SearchResults()).
  const std::string& Query() const noexcept { return body_ ? body_->query : kNoQuery; }

 private:
  struct Body {
    std::shared_ptr<const RecordList> list;
    std::vector<std::uint32_t> places;
    std::string query;
  };
  static inline const std::vector<std::uint32_t> kNoPlaces;
  static inline const std::string kNoQuery;

  std::shared_ptr<const Body> body_;
};

}  // namespace Melodeck
