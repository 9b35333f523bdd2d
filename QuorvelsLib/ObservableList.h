#pragma once
// A list that reports every change. Each change first checks reentrancy,
// then changes the list, then reports: one collection-changed notification
// describing the change, then the property-changed names it affects:
//
//   change               collection-changed              property names
//   Clear                reset                           Count, Item[]
//   Add, Insert(i)       add, the item, i                Count, Item[]
//   Remove, RemoveAt(i)  remove, the removed item, i     Count, Item[]
//   Set(i)               replace, new, old item, i       Item[]
//   Move(from, to)       move, the item, to, from        Item[]
//
// Items in the notifications are std::any holding a T. An index out of
// range is std::out_of_range, thrown before anything changes.
//
// Reentrancy: while a change is being reported, a change made from inside a
// handler throws std::logic_error when two or more collection-changed
// handlers are subscribed (they would see the changes out of order); with
// one it goes through and is reported in turn, inside the outer report. A
// handler that throws leaves the change made; its exception propagates
// once the report is over, and the property names of that change are not
// reported. Handlers run over a copy of the list, so one may unsubscribe.
//
// Threads: none of its own; use one list from one thread at a time.

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorvelsLib/INotifyCollectionChanged.h"
#include "QuorvelsLib/INotifyPropertyChanged.h"
#include "QuorvelsLib/ReentrancyMonitor.h"

namespace QuorvelsLib {

// The property names a change reports.
inline constexpr std::string_view CountPropertyName = "Count";
inline constexpr std::string_view IndexerPropertyName = "Item[]";

template <class T>
class ObservableList : public INotifyCollectionChanged, public INotifyPropertyChanged {
 public:
  using Action = NotifyCollectionChangedAction;
  using Args = NotifyCollectionChangedEventArgs;

  ObservableList() = default;
  // Holds the elements of `items`.
  explicit ObservableList(std::vector<T> items) : items_(std::move(items)) {}

  std::size_t Count() const noexcept { return items_.size(); }
  const T& operator[](std::size_t index) const { return items_.at(index); }
  const std::vector<T>& Items() const noexcept { return items_; }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

  void Add(T item) { Insert(static_cast<std::int32_t>(items_.size()), std::move(item)); }

  void Insert(std::int32_t index, T item) {
    CheckReentrancy();
    if (index < 0 || static_cast<std::size_t>(index) > items_.size()) throw std::out_of_range("index");
    items_.insert(items_.begin() + index, item);
    OnCollectionChanged(Args(Action::Add, std::any(std::move(item)), index));
    OnCountAndIndexerChanged();
  }

  // False, with nothing reported, when the item is not in the list.
  bool Remove(const T& item) {
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) return false;
    RemoveAt(static_cast<std::int32_t>(found - items_.begin()));
    return true;
  }

  void RemoveAt(std::int32_t index) {
    CheckReentrancy();
    CheckIndex(index);
    T removed = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    OnCollectionChanged(Args(Action::Remove, std::any(std::move(removed)), index));
    OnCountAndIndexerChanged();
  }

  void Set(std::int32_t index, T item) {
    CheckReentrancy();
    CheckIndex(index);
    T old = std::exchange(items_[static_cast<std::size_t>(index)], item);
    OnCollectionChanged(Args(Action::Replace, std::any(std::move(item)), std::any(std::move(old)), index));
    OnPropertyChanged(IndexerPropertyName);
  }

  void Clear() {
    CheckReentrancy();
    items_.clear();
    OnCollectionChanged(Args(Action::Reset));
    OnCountAndIndexerChanged();
  }

  // Moves the element at oldIndex so that it ends at newIndex; one move is
  // reported, not a removal and an insertion.
  void Move(std::int32_t oldIndex, std::int32_t newIndex) {
    CheckReentrancy();
    CheckIndex(oldIndex);
    CheckIndex(newIndex);
    T item = std::move(items_[static_cast<std::size_t>(oldIndex)]);
    items_.erase(items_.begin() + oldIndex);
    items_.insert(items_.begin() + newIndex, item);
    OnCollectionChanged(Args(Action::Move, std::any(std::move(item)), newIndex, oldIndex));
    OnPropertyChanged(IndexerPropertyName);
  }

  TableDialog::EventToken AddCollectionChanged(NotifyCollectionChangedEventHandler handler) override {
    return collectionChanged_.Add(std::move(handler));
  }
  void RemoveCollectionChanged(TableDialog::EventToken token) override { collectionChanged_.Remove(token); }
  TableDialog::EventToken AddPropertyChanged(PropertyChangedEventHandler handler) override {
    return propertyChanged_.Add(std::move(handler));
  }
  void RemovePropertyChanged(TableDialog::EventToken token) override { propertyChanged_.Remove(token); }

 protected:
  // Throws std::logic_error while a change is being reported to two or more
  // handlers.
  void CheckReentrancy() const {
    if (monitor_.Busy() && collectionChanged_.Count() > 1) {
      throw std::logic_error("the list cannot be changed while a change is being reported to several handlers");
    }
  }

  void OnCollectionChanged(const Args& change) {
    if (!collectionChanged_.HasHandlers()) return;
    const auto reporting = monitor_.Enter();
    collectionChanged_.Raise(*this, change);
  }

  void OnPropertyChanged(std::string_view name) { propertyChanged_.Raise(*this, name); }

 private:
  void CheckIndex(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) throw std::out_of_range("index");
  }
  void OnCountAndIndexerChanged() {
    OnPropertyChanged(CountPropertyName);
    OnPropertyChanged(IndexerPropertyName);
  }

  std::vector<T> items_;
  ReentrancyMonitor monitor_;
  TableDialog::EventHandlers<const INotifyCollectionChanged&, const Args&> collectionChanged_;
  TableDialog::EventHandlers<const INotifyPropertyChanged&, std::string_view> propertyChanged_;
};

}  // namespace QuorvelsLib
