/*
 * Builds a change description. Each public constructor wraps single items into one-element lists
 * with OneItem and passes them to one of three Init helpers, one for each shape of change. A
 * helper checks the action and its arguments, throwing through Refuse before it writes any field,
 * and then fills only the fields its action uses, so the rest keep their none and -1 defaults.
 */
#include "QuorvelsLib/NotifyCollectionChangedEventArgs.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace QuorvelsLib {
namespace {


// The message has the form "argument: rule", so it starts with the argument's name.
[[noreturn]] void Refuse(const char* argument, const char* rule) {
  throw std::invalid_argument(std::string(argument) + ": " + rule);
}

NotifyCollectionChangedEventArgs::ItemList OneItem(std::any item) {
  std::vector<std::any> items;
  items.push_back(std::move(item));
  return items;
}

}  // namespace

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action) {
  // Every other action needs items, so it is refused.
  if (action != NotifyCollectionChangedAction::Reset) Refuse("action", "only a reset is described by the action alone");
  action_ = action;
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList changedItems,
                                                                   std::int32_t startingIndex) {
  InitAddOrRemove(action, std::move(changedItems), startingIndex);
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any changedItem,
                                                                   std::int32_t index) {
  if (action == NotifyCollectionChangedAction::Reset) {
    // An empty std::any passes through as no list, so (Reset, std::any(), -1) is accepted, while
    // (Reset, std::any(), 0) throws on the index.
    if (changedItem.has_value()) Refuse("changedItem", "a reset has no item");
    InitAddOrRemove(action, std::nullopt, index);
  } else {
    // OneItem always makes a one-element list, even from an empty std::any, so on this path the
    // item-list check in InitAddOrRemove always passes.
    InitAddOrRemove(action, OneItem(std::move(changedItem)), index);
  }
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList newItems,
                                                                   ItemList oldItems, std::int32_t startingIndex) {
  InitReplace(action, std::move(newItems), std::move(oldItems), startingIndex);
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any newItem, std::any oldItem,
                                                                   std::int32_t index) {
  // Both lists come from OneItem and are never none, so only the action check can refuse here.
  InitReplace(action, OneItem(std::move(newItem)), OneItem(std::move(oldItem)), index);
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, ItemList changedItems,
                                                                   std::int32_t index, std::int32_t oldIndex) {
  InitMove(action, std::move(changedItems), index, oldIndex);
}

NotifyCollectionChangedEventArgs::NotifyCollectionChangedEventArgs(NotifyCollectionChangedAction action, std::any changedItem,
                                                                   std::int32_t index, std::int32_t oldIndex) {
  InitMove(action, OneItem(std::move(changedItem)), index, oldIndex);
}

void NotifyCollectionChangedEventArgs::InitAddOrRemove(NotifyCollectionChangedAction action, ItemList changedItems,
                                                       std::int32_t startingIndex) {
  switch (action) {
    case NotifyCollectionChangedAction::Add:
    case NotifyCollectionChangedAction::Remove:
      if (!changedItems) Refuse("changedItems", "an add or a remove names its items");
      // -1 stands for a position not given and is allowed; anything below it is refused.
      if (startingIndex < -1) Refuse("startingIndex", "must be -1 or more");
      break;
    case NotifyCollectionChangedAction::Reset:
      if (changedItems) Refuse("changedItems", "a reset has no items");
      if (startingIndex != -1) Refuse("startingIndex", "a reset has no index");
      break;
    // Replace and Move come here and are refused, because they need other shapes of arguments.
    default:
      Refuse("action", "only an add, a remove or a reset is described by one list of items");
  }
  action_ = action;
  // A reset fills neither list, so both lists stay none and both indexes stay -1.
  if (action == NotifyCollectionChangedAction::Add) {
    newItems_ = std::move(changedItems);
    newStartingIndex_ = startingIndex;
  } else if (action == NotifyCollectionChangedAction::Remove) {
    oldItems_ = std::move(changedItems);
    oldStartingIndex_ = startingIndex;
  }
}

void NotifyCollectionChangedEventArgs::InitReplace(NotifyCollectionChangedAction action, ItemList newItems, ItemList oldItems,
                                                   std::int32_t startingIndex) {
  if (action != NotifyCollectionChangedAction::Replace) Refuse("action", "only a replace is described by new and old items");
  if (!newItems) Refuse("newItems", "a replace names its new items");
  if (!oldItems) Refuse("oldItems", "a replace names its old items");
  action_ = action;
  newItems_ = std::move(newItems);
  oldItems_ = std::move(oldItems);
  newStartingIndex_ = startingIndex;
  // A replace covers the same position before and after, so both indexes get the one starting
  // index.
  oldStartingIndex_ = startingIndex;
}

void NotifyCollectionChangedEventArgs::InitMove(NotifyCollectionChangedAction action, ItemList changedItems, std::int32_t index,
                                                std::int32_t oldIndex) {
  if (action != NotifyCollectionChangedAction::Move) Refuse("action", "only a move is described by an item and two indexes");
  if (index < -1) Refuse("index", "must be -1 or more");
  action_ = action;
  // The list is copied into the new items and then moved into the old ones, because both fields
  // need it; copying a std::any copies what it holds.
  newItems_ = changedItems;
  oldItems_ = std::move(changedItems);
  newStartingIndex_ = index;
  oldStartingIndex_ = oldIndex;
}

}  // namespace QuorvelsLib
