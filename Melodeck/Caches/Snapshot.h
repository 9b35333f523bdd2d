#pragma once
// A reader's hold on one published cache: the list as it was when it was
// taken, kept alive by the snapshot however often the cache is replaced.
//
// It is itself a range, so the natural loop keeps the list alive for the
// whole loop:
//
//   for (const auto& group : AppState::ArtistSections()) ...   // safe
//
// (Looping over `*AppState::ArtistSections()` would not be: the snapshot
// would die before the loop body runs.)

#include <cstddef>
#include <memory>
#include <utility>

namespace Melodeck {

template <typename List>
class Snapshot {
 public:
  // `list` must not be null.
  explicit Snapshot(std::shared_ptr<const List> list) noexcept : list_(std::move(list)) {}

  const List& operator*() const noexcept { return *list_; }
  const List* operator->() const noexcept { return list_.get(); }
  const std::shared_ptr<const List>& Shared() const noexcept { return list_; }

  auto begin() const noexcept { return list_->begin(); }
  auto end() const noexcept { return list_->end(); }
  std::size_t size() const noexcept { return list_->size(); }
  bool empty() const noexcept { return list_->empty(); }
  const auto& operator[](std::size_t index) const noexcept { return (*list_)[index]; }

  // Whether both hold the very same published list.
  friend bool operator==(const Snapshot& a, const Snapshot& b) noexcept { return a.list_ == b.list_; }

 private:
  std::shared_ptr<const List> list_;
};

}  // namespace Melodeck
