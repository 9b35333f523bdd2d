#pragma once
// The table plumbing the five list screens share, over the list-screen base:
// SetupTable makes the screen's own source (Screen::Source, made again
// whenever the table's header view was replaced) and keeps it, typed, for
// the screen and its tests; RowSource is the base of those sources, opening
// the row's song pop-up with the record's offline state. The search:
// FilterSearch finds, on the thread pool, the records of the snapshot
// Screen::SearchedList() gives (in its order) with a name from
// Screen::SearchedNames(record) that contains the text, both sides lowered
// by SearchText; the lowered names are made once per snapshot (LoweredNames),
// at the first search over it or as soon as the search field is tapped. The
// results name records by their place in that snapshot (SearchResults).
//
// A screen derives RecordListScreen<itself, its record>, declares a nested
// `Source` deriving RowSource with a constructor taking the screen, the two
// static search members above, and ends its constructor with SetupTable().
// What stays the screen's own: the cell's content, the row tap and the
// pop-up's actions (Screen::PopUpAction and Screen::OfflineSwitched, see
// ShowRowPopUp). Main thread only, like the base.

#include <memory>
#include <string>
#include <utility>

#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Lists/LoweredNames.h"
#include "Melodeck/Screens/Lists/SearchText.h"
#include "Melodeck/Screens/Lists/SectionedListSource.h"

namespace Melodeck {

template <typename Screen, typename Record>
class RecordListScreen : public BaseViewController {
 public:
  using RecordPtr = std::shared_ptr<Record>;

  // The base of Screen::Source.
  class RowSource : public SectionedListSource<Record> {
   public:
    using Fetch = typename SectionedListSource<Record>::Fetch;

    RowSource(Screen& screen, std::string_view cellId, Fetch fetch)
        : SectionedListSource<Record>(screen, std::string(cellId), std::move(fetch)) {}

   protected:
    Screen& Owner() const noexcept { return static_cast<Screen&>(this->Controller()); }
    // What the pop-up's switch shows first for `item`.
    virtual bool OfflineState(const Record& item) const { return item.AvailableOffline; }

    void ShowPopUp(UIKit::NSIndexPath path, const RecordPtr& item) override {
      Owner().template ShowRowPopUp<Screen>(path, item, OfflineState(*item));
    }
  };

  void SetupTable() override {
    BaseViewController::SetupTable();
    source_ = std::make_shared<typename Screen::Source>(static_cast<Screen&>(*this));
    TableView()->SetSource(source_);
  }
  const std::shared_ptr<SectionedListSource<Record>>& TableSource() const noexcept { return source_; }

  // While results are shown, a text that extends theirs over the same
  // snapshot looks only at them (LoweredNames::Matching).
  void FilterSearch(const std::string& text) override {
    RunSearch<Record>(source_, [names = searchNames_, list = Screen::SearchedList(), query = SearchText::Lowered(text),
                                shown = source_->IsSearching() ? source_->Results() : SearchResults<Record>()] {
      return names->For(list.Shared(), [&] { return AllMembers(*list); })->Matching(query, shown);
    });
  }
  // Also makes the lowered names of the list searched, so that the first
  // key finds them ready.
  void SearchStarted() override {
    BaseViewController::SearchStarted();
    PrepareSearch([names = searchNames_, list = Screen::SearchedList()] {
      names->For(list.Shared(), [&] { return AllMembers(*list); });
    });
  }

 protected:
  using BaseViewController::BaseViewController;

  ListSource& Source() override { return *source_; }

 private:
  std::shared_ptr<SectionedListSource<Record>> source_;
  const std::shared_ptr<typename LoweredNames<Record>::Cache> searchNames_ =
      std::make_shared<typename LoweredNames<Record>::Cache>(&Screen::SearchedNames);
};

}  // namespace Melodeck
