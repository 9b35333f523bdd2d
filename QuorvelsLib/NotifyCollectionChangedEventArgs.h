#pragma once
// The description of one change of an observed collection: the action, the
// items it added (new items) or took away (old items), and where. An index
// not given is -1; an item list not given is none.
//
// Each constructor accepts only the actions it can describe and checks its
// arguments before anything else: a broken rule is std::invalid_argument
// whose message starts with the name of the offending argument.
//
// Items are held as std::any, since one listener may observe collections of
// any element type. A list of items is an ItemList (ItemList() for none: a
// bare std::nullopt would fit a std::any as well); one item is a std::any
// (std::any() for none). Pass both items of a replace as std::any, so that
// two integers are not read as an item and its index.

#include <any>
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorvelsLib/NotifyCollectionChangedAction.h"

namespace QuorvelsLib {

class NotifyCollectionChangedEventArgs {
 public:
  using ItemList = std::optional<std::vector<std::any>>;

  // Reset only.
  explicit NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action);
  // Add or remove: the list is given and the index is -1 or more; reset:
  // neither is given.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList changedItems,
                                   std::int32_t startingIndex = -1);
  // As above with the item as a one-element list; reset requires a none item.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any changedItem,
                                   std::int32_t index = -1);
  // Replace only, neither list none; both indexes are the starting index.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList newItems, ItemList oldItems,
                                   std::int32_t startingIndex = -1);
  // Replace only, each item as a one-element list.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any newItem, std::any oldItem,
                                   std::int32_t index = -1);
  // Move only, the index -1 or more: the items are both the new and the
  // old items.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList changedItems, std::int32_t index,
                                   std::int32_t oldIndex);
  // The same for one item.
  NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any changedItem, std::int32_t index,
                                   std::int32_t oldIndex);

  NotifyCollectionChangedAction Action() const noexcept { return action_; }
  const ItemList& NewItems() const noexcept { return newItems_; }
  std::int32_t NewStartingIndex() const noexcept { return newStartingIndex_; }
  const ItemList& OldItems() const noexcept { return oldItems_; }
  std::int32_t OldStartingIndex() const noexcept { return oldStartingIndex_; }

 private:
  void InitAddOrRemove(NotifyCollectionChangedAction action, ItemList changedItems, std::int32_t startingIndex);
  void InitReplace(NotifyCollectionChangedAction action, ItemList newItems, ItemList oldItems,
                   std::int32_t startingIndex);
  void InitMove(NotifyCollectionChangedAction action, ItemList changedItems, std::int32_t index,
                std::int32_t oldIndex);

  ItemList oldItems_;
  ItemList newItems_;
  NotifyCollectionChangedAction action_ = NotifyCollectionChangedAction::Reset;
  std::int32_t newStartingIndex_ = -1;
  std::int32_t oldStartingIndex_ = -1;
};

}  // namespace QuorvelsLib
