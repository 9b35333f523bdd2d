// The observable list: what each change reports and in which order, the
// argument rules of the change descriptions, and the reentrancy guard.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuorvelsLib/ObservableList.h"

namespace QuorvelsLib {
namespace {

using Action = NotifyCollectionChangedAction;
using Args = NotifyCollectionChangedEventArgs;
using ItemList = Args::ItemList;

// What one change reported, in order: collection changes as
// "action new-items new-index old-items old-index", property names as is.
class Recorder {
 public:
  // Both handlers are registered on construction, so only changes made after the Recorder exists
  // are recorded.
  explicit Recorder(ObservableList<std::string>& list) : list_(list) {
    list.AddCollectionChanged([this](const INotifyCollectionChanged& sender, const Args& change) {
      // Every collection notification must name this list as its sender; the addresses are
      // compared through the same base interface.
      EXPECT_EQ(&sender, static_cast<const INotifyCollectionChanged*>(&list_));
      events.push_back(Describe(change));
      // The change is recorded before `during` runs. A nested change made from here therefore
      // lands after the outer change's string and before the outer property names.
      if (during) during();
    });
    list.AddPropertyChanged([this](const INotifyPropertyChanged&, std::string_view name) {
      events.emplace_back(name);
    });
  }

  // A null item list prints "none" and a present one prints its strings in brackets, e.g.
  // {"a","b"} gives "[a,b]". The size check puts a comma before every item but the first, since
  // the text is just "[" (size 1) until one is appended. An empty list prints "[]".
  static std::string Items(const ItemList& items) {
    if (!items) return "none";
    std::string text = "[";
    for (const auto& item : *items) text += (text.size() > 1 ? "," : "") + std::any_cast<std::string>(item);
    return text + "]";
  }
  // Joins the action's integer value, the new items, the new starting index, the old items and the
  // old starting index with spaces. An add of "b" at index 1 gives the add action's number
  // followed by "[b] 1 none -1".
  static std::string Describe(const Args& change) {
    return std::to_string(static_cast<int>(change.Action())) + " " + Items(change.NewItems()) + " " +
           std::to_string(change.NewStartingIndex()) + " " + Items(change.OldItems()) + " " +
           std::to_string(change.OldStartingIndex());
  }

  std::vector<std::string> events;
  std::function<void()> during;  // run inside the collection-changed handler

 private:
  // Used only for the sender check in the collection handler.
  ObservableList<std::string>& list_;
};

// One row of the parameterised change test: the list's contents before, the change to make, the
// contents it must leave and the exact event strings it must report, in order.
struct ChangeCase {
  const char* Name;
  std::vector<std::string> Before;
  std::function<void(ObservableList<std::string>&)> Change;
  std::vector<std::string> After;
  std::vector<std::string> Reported;
};

// Clearing reports even when the list is already empty. Adds, inserts and removals report the
// change, then "Count", then "Item[]". Set and Move report only "Item[]", since the count is
// unchanged. Removing a missing item returns false and reports nothing. A move reports the same
// single item as new and old, at its new and old index.
const ChangeCase kChanges[] = {
    {"clear_empty", {}, [](auto& list) { list.Clear(); }, {}, {"4 none -1 none -1", "Count", "Item[]"}},
    {"clear", {"a", "b"}, [](auto& list) { list.Clear(); }, {}, {"4 none -1 none -1", "Count", "Item[]"}},
    {"add", {"a"}, [](auto& list) { list.Add("b"); }, {"a", "b"}, {"0 [b] 1 none -1", "Count", "Item[]"}},
    {"insert", {"a", "c"}, [](auto& list) { list.Insert(1, "b"); }, {"a", "b", "c"},
     {"0 [b] 1 none -1", "Count", "Item[]"}},
    {"remove", {"a", "b", "c"}, [](auto& list) { EXPECT_TRUE(list.Remove("b")); }, {"a", "c"},
     {"1 none -1 [b] 1", "Count", "Item[]"}},
    {"remove_missing", {"a"}, [](auto& list) { EXPECT_FALSE(list.Remove("z")); }, {"a"}, {}},
    {"remove_at", {"a", "b", "c"}, [](auto& list) { list.RemoveAt(0); }, {"b", "c"},
     {"1 none -1 [a] 0", "Count", "Item[]"}},
    {"set", {"a", "b"}, [](auto& list) { list.Set(1, "B"); }, {"a", "B"}, {"2 [B] 1 [b] 1", "Item[]"}},
    {"move_down", {"a", "b", "c"}, [](auto& list) { list.Move(0, 2); }, {"b", "c", "a"},
     {"3 [a] 2 [a] 0", "Item[]"}},
    {"move_up", {"a", "b", "c"}, [](auto& list) { list.Move(2, 0); }, {"c", "a", "b"},
     {"3 [c] 0 [c] 2", "Item[]"}},
};

class ObservableListChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ObservableListChangeTest, ChangesThenReportsTheChangeThenItsPropertyNames) {
  const ChangeCase& change = GetParam();
  // The list is filled before the Recorder subscribes, so the Before items produce no events.
  ObservableList<std::string> list(change.Before);
  Recorder recorder(list);
  change.Change(list);
  EXPECT_EQ(list.Items(), change.After);
  // Compared as a whole, so an extra or reordered event fails as much as a missing one.
  EXPECT_EQ(recorder.events, change.Reported);
}

INSTANTIATE_TEST_SUITE_P(Changes, ObservableListChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ObservableListTest, AnIndexOutOfRangeThrowsBeforeAnythingChanges) {
  // Each change names an index that does not fit the two-item list: an insert at 3, a negative
  // index, a removal at 2, or a move whose source or target is not an existing position.
  const std::vector<std::function<void(ObservableList<std::string>&)>> changes = {
      [](auto& list) { list.Insert(3, "x"); }, [](auto& list) { list.Insert(-1, "x"); },
      [](auto& list) { list.RemoveAt(2); },    [](auto& list) { list.Set(-1, "x"); },
      [](auto& list) { list.Move(0, 2); },     [](auto& list) { list.Move(5, 0); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh list and Recorder for each case, so a change made by one case cannot hide another
    // case's failure.
    ObservableList<std::string> list({"a", "b"});
    Recorder recorder(list);
    // The case index is streamed into each failure message to tell which lambda failed.
    EXPECT_THROW(changes[i](list), std::out_of_range) << i;
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b"})) << i;
    // Nothing is reported either, so the range check comes before any notification.
    EXPECT_TRUE(recorder.events.empty()) << i;
  }
}

TEST(ObservableListTest, OneHandlerMayChangeTheListInsideItsNotification) {
  ObservableList<std::string> list({"a"});
  Recorder recorder(list);
  // The handler clears itself before the nested Add, so the nested notification does not add
  // again; without that, each Add would trigger another without end.
  recorder.during = [&] {
    recorder.during = nullptr;
    list.Add("nested");
  };
  list.Add("outer");
  // Both additions stay, appended in the order they were made.
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "outer", "nested"}));
  // The nested change is reported whole inside the outer one, before the
  // outer one's property names.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"0 [outer] 1 none -1", "0 [nested] 2 none -1", "Count",
                                                       "Item[]", "Count", "Item[]"}));
}

TEST(ObservableListTest, WithTwoHandlersAChangeInsideANotificationIsRefused) {
  ObservableList<std::string> list({"a"});
  Recorder recorder(list);
  bool refused = false;
  // This second collection handler makes two subscribers. With two, the nested Add throws
  // std::logic_error instead of changing the list, while the Recorder's handler still records the
  // outer change.
  list.AddCollectionChanged([&](const INotifyCollectionChanged&, const Args&) {
    try {
      list.Add("nested");
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  // A refusal of any other exception type would propagate out of this Add and fail the test.
  list.Add("outer");
  EXPECT_TRUE(refused);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "outer"})) << "the nested change was not made";
}

TEST(ObservableListTest, AThrowingHandlerLeavesTheChangeMadeAndTheMonitorFree) {
  ObservableList<std::string> list;
  std::vector<std::string> names;
  list.AddPropertyChanged([&](const INotifyPropertyChanged&, std::string_view name) { names.emplace_back(name); });
  // The returned token is kept so this handler can be removed later.
  const auto thrower = list.AddCollectionChanged([](const INotifyCollectionChanged&, const Args&) {
    throw std::runtime_error("handler failed");
  });
  // A second subscriber, so the reentrancy monitor is in use during the notification that throws.
  list.AddCollectionChanged([](const INotifyCollectionChanged&, const Args&) {});
  // The handler's exception comes out of Add itself, after the item was inserted.
  EXPECT_THROW(list.Add("a"), std::runtime_error);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(names.empty()) << "the property names of that change are skipped";

  // Two handlers again: a monitor left busy by the throw would refuse this.
  list.RemoveCollectionChanged(thrower);
  list.AddCollectionChanged([](const INotifyCollectionChanged&, const Args&) {});
  EXPECT_NO_THROW(list.Add("b"));
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Item[]"}));
}

TEST(ObservableListTest, AHandlerMayUnsubscribeItselfWhileCalled) {
  ObservableList<int> list;
  int calls = 0;
  // Captured by reference, so the handler reads the token assigned once AddCollectionChanged
  // returns, not the initial 0.
  TableDialog::EventToken token = 0;
  token = list.AddCollectionChanged([&](const INotifyCollectionChanged&, const Args&) {
    ++calls;
    // Removing itself during its own call must not break the ongoing notification, and the second
    // Add then finds no handler.
    list.RemoveCollectionChanged(token);
  });
  list.Add(1);
  list.Add(2);
  EXPECT_EQ(calls, 1);
}

// The rules of the change descriptions.
struct ArgsCase {
  const char* Name;
  std::function<Args()> Make;
  const char* RefusedArgument;  // null: allowed
};

// Each row names the argument the message must start with. An index of -1 means no index and is
// allowed, while -2 is refused. A reset takes no items and no index, though an empty std::any or a
// null list counts as none. Add and remove refuse a null list, and a replace needs both lists
// present. Arguments that do not fit the action given, such as two items for a reset or an index
// pair for an add, are refused as "action".
const ArgsCase kArgs[] = {
    {"reset_alone", [] { return Args(Action::Reset); }, nullptr},
    {"add_alone", [] { return Args(Action::Add); }, "action"},
    {"add_at_minus_one", [] { return Args(Action::Add, std::any(std::string("x")), -1); }, nullptr},
    {"add_at_minus_two", [] { return Args(Action::Add, std::any(std::string("x")), -2); }, "startingIndex"},
    {"add_list_at_minus_two", [] { return Args(Action::Add, ItemList(std::vector<std::any>{}), -2); },
     "startingIndex"},
    {"add_none_list", [] { return Args(Action::Add, ItemList(), 0); }, "changedItems"},
    {"remove_none_list", [] { return Args(Action::Remove, ItemList()); }, "changedItems"},
    {"reset_none_list", [] { return Args(Action::Reset, ItemList()); }, nullptr},
    {"reset_with_list", [] { return Args(Action::Reset, ItemList(std::vector<std::any>{})); }, "changedItems"},
    {"reset_with_item", [] { return Args(Action::Reset, std::any(std::string("x"))); }, "changedItem"},
    {"reset_none_item", [] { return Args(Action::Reset, std::any()); }, nullptr},
    {"reset_with_index", [] { return Args(Action::Reset, ItemList(), 0); }, "startingIndex"},
    {"replace_with_one_list", [] { return Args(Action::Replace, ItemList(std::vector<std::any>{})); }, "action"},
    {"replace_as_reset", [] { return Args(Action::Reset, std::any(1), std::any(2), 0); }, "action"},
    {"replace_lists_as_reset", [] { return Args(Action::Reset, ItemList(std::vector<std::any>{}), ItemList(std::vector<std::any>{})); },
     "action"},
    {"replace_none_new", [] { return Args(Action::Replace, ItemList(), ItemList(std::vector<std::any>{})); }, "newItems"},
    {"replace_none_old", [] { return Args(Action::Replace, ItemList(std::vector<std::any>{}), ItemList()); }, "oldItems"},
    {"move_as_add", [] { return Args(Action::Add, std::any(1), 2, 0); }, "action"},
    {"move_at_minus_two", [] { return Args(Action::Move, std::any(1), -2, 0); }, "index"},
    {"move_list", [] { return Args(Action::Move, ItemList(std::vector<std::any>{std::any(1)}), 2, 0); }, nullptr},
};

class NotifyCollectionChangedEventArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(NotifyCollectionChangedEventArgsTest, KeepsItsRules) {
  const ArgsCase& rule = GetParam();
  // A null name means construction must succeed.
  if (!rule.RefusedArgument) {
    EXPECT_NO_THROW(rule.Make());
    return;
  }
  try {
    rule.Make();
    // Reached only if Make did not throw; an exception of another type escapes the catch, and
    // gtest reports the test as failed.
    ADD_FAILURE() << "allowed";
  } catch (const std::invalid_argument& error) {
    // The message must start with the argument name and a colon, e.g. "startingIndex:", so a
    // refusal on the wrong argument fails here.
    EXPECT_TRUE(std::string(error.what()).starts_with(std::string(rule.RefusedArgument) + ":")) << error.what();
  }
}

// Each instance is named after its row, so a failure shows which rule broke.
INSTANTIATE_TEST_SUITE_P(Rules, NotifyCollectionChangedEventArgsTest, ::testing::ValuesIn(kArgs),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(NotifyCollectionChangedEventArgsTest, FillsTheFieldsOfEachAction) {
  // A reset with an empty std::any leaves both lists null and the index at -1.
  const Args reset(Action::Reset, std::any());
  EXPECT_FALSE(reset.NewItems() || reset.OldItems());
  EXPECT_EQ(reset.NewStartingIndex(), -1);

  // A replace given single items wraps each one into a one-entry list.
  const Args replace(Action::Replace, std::any(5), std::any(3));
  ASSERT_TRUE(replace.NewItems() && replace.OldItems());
  EXPECT_EQ(std::any_cast<int>(replace.NewItems()->at(0)), 5);
  EXPECT_EQ(std::any_cast<int>(replace.OldItems()->at(0)), 3);
  EXPECT_EQ(replace.NewStartingIndex(), -1) << "no index given";
  EXPECT_EQ(replace.OldStartingIndex(), -1);

  // A move is given one list, which is reported as both the new and the old items.
  const Args move(Action::Move, ItemList(std::vector<std::any>{std::any(7), std::any(8)}), 4, 1);
  ASSERT_TRUE(move.NewItems() && move.OldItems());
  EXPECT_EQ(move.NewItems()->size(), 2u);
  EXPECT_EQ(move.OldItems()->size(), 2u) << "the same items";
  EXPECT_EQ(move.NewStartingIndex(), 4);
  EXPECT_EQ(move.OldStartingIndex(), 1);

  const Args removed(Action::Remove, std::any());
  ASSERT_TRUE(removed.OldItems());
  EXPECT_EQ(removed.OldItems()->size(), 1u) << "a none item is one entry";
  EXPECT_FALSE(removed.NewItems());
}

}  // namespace
}  // namespace QuorvelsLib
