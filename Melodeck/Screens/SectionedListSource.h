#pragma once
// The table source of a list screen whose cache is a list of sections
// (songs, artists, albums, genres; playlists as one section): not searching,
// one table section per group of the snapshot it last took, titled and
// indexed by the group's key; searching, one untitled section of the
// results and no index.
//
// A screen derives it and gives the cell's content and the row tap, and may
// make cells of its own kind (MakeCell); the accessory button opens the
// screen's song pop-up for the row's record (ShowPopUp). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/Group.h"
#include "Melodeck/Core/Snapshot.h"
#include "Melodeck/Screens/ListSource.h"
#include "Melodeck/Screens/SearchResults.h"
#include "Platform/UIKit/UITableView.h"

namespace Melodeck {

// The members of `sections`, section after section: the records a search
// over a sectioned cache looks at, in list order.
template <typename Record>
std::vector<std::shared_ptr<Record>> AllMembers(const GroupList<Record>& sections) {
  std::vector<std::shared_ptr<Record>> members;
  for (const auto& group : sections) members.insert(members.end(), group.Members.begin(), group.Members.end());
  return members;
}

// A flat cache's records as they stand.
template <typename Record>
std::vector<std::shared_ptr<Record>> AllMembers(const std::vector<std::shared_ptr<Record>>& list) {
  return list;
}

template <typename Record>
class SectionedListSource : public ListSource {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  using Sections = GroupList<Record>;
  using Fetch = std::function<Snapshot<Sections>()>;

  SectionedListSource(BaseViewController& controller, std::string cellId, Fetch fetch)
      : ListSource(controller, std::move(cellId)), fetch_(std::move(fetch)), sections_(fetch_()) {}

  const Snapshot<Sections>& Shown() const noexcept { return sections_; }
  const SearchResults<Record>& Results() const noexcept { return results_; }

  void Reload() override { sections_ = fetch_(); }
  void EndSearch() override {
    results_ = {};
    SetSearching(false);
  }
  void ShowResults(SearchResults<Record> results) {
    results_ = std::move(results);
    SetSearching(true);
  }

  // The record shown at `path`; null for a row that is not there.
  RecordPtr ItemAt(UIKit::NSIndexPath path) const {
    if (path.Row < 0 || path.Section < 0) return nullptr;
    if (IsSearching()) {
      return path.Section == 0 && static_cast<std::size_t>(path.Row) < results_.size() ? results_[path.Row] : nullptr;
    }
    if (static_cast<std::size_t>(path.Section) >= sections_.size()) return nullptr;
    const auto& members = sections_[path.Section].Members;
    return static_cast<std::size_t>(path.Row) < members.size() ? members[path.Row] : nullptr;
  }

  int NumberOfSections(UIKit::UITableView&) override {
    return IsSearching() ? 1 : static_cast<int>(sections_.size());
  }
  int NumberOfRowsInSection(UIKit::UITableView&, int section) override {
    if (IsSearching()) return section == 0 ? static_cast<int>(results_.size()) : 0;
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return 0;
    return static_cast<int>(sections_[section].Members.size());
  }
  std::optional<std::string> TitleForHeaderInSection(UIKit::UITableView&, int section) override {
    if (IsSearching()) return std::string();
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return std::string();
    return sections_[section].Key;
  }
  std::vector<std::string> SectionIndexTitles(UIKit::UITableView&) override {
    std::vector<std::string> keys;
    if (IsSearching()) return keys;
    keys.reserve(sections_.size());
    for (const auto& group : sections_) keys.push_back(group.Key);
    return keys;
  }
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& table,
                                                                UIKit::NSIndexPath path) override {
    auto cell = table.DequeueReusableCellWithIdentifier(CellId());
    if (!cell) cell = MakeCell();
    if (const auto item = ItemAt(path)) ConfigureCell(*cell, item);
    return cell;
  }
  void DidSelectRowAtIndexPath(UIKit::UITableView&, UIKit::NSIndexPath path) override {
    if (const auto item = ItemAt(path)) Open(item);
  }
  void AccessoryButtonTappedForRowWithIndexPath(UIKit::UITableView&, UIKit::NSIndexPath path) override {
    if (const auto item = ItemAt(path)) ShowPopUp(path, item);
  }

 protected:
  // A new cell for CellId(): subtitle style, detail-disclosure button.
  virtual std::shared_ptr<UIKit::UITableViewCell> MakeCell() {
    auto cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Subtitle, CellId());
    cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::DetailDisclosureButton);
    return cell;
  }
  virtual void ConfigureCell(UIKit::UITableViewCell& cell, const RecordPtr& item) = 0;
  // The row tap.
  virtual void Open(const RecordPtr& item) = 0;
  // The accessory tap of the row at `path`.
  virtual void ShowPopUp(UIKit::NSIndexPath path, const RecordPtr& item) = 0;

 private:
  Fetch fetch_;
  Snapshot<Sections> sections_;
  SearchResults<Record> results_;
};

}  // namespace Melodeck
