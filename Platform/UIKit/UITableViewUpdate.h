#pragma once
// One batch of row and section changes to a table (what happens between
// BeginUpdates and EndUpdates): the consistency check the platform makes
// before it applies them, and where each row before the batch ends up.
//
// As on the platform, deletions and reloads name rows and sections as they
// were before the batch, insertions as they are after it, whatever the
// order of the calls. A value type.

#include <optional>
#include <set>
#include <vector>

#include "Platform/UIKit/NSIndexPath.h"

namespace UIKit {

class UITableViewUpdate {
 public:
  void InsertSection(int section) { insertedSections_.insert(section); }
  void DeleteSection(int section) { deletedSections_.insert(section); }
  void ReloadSection(int section) { reloadedSections_.insert(section); }
  void InsertRow(NSIndexPath path) { insertedRows_.insert(path); }
  void DeleteRow(NSIndexPath path) { deletedRows_.insert(path); }
  void ReloadRow(NSIndexPath path) { reloadedRows_.insert(path); }
  bool Empty() const noexcept;

  // Throws std::logic_error, with the platform's kind of message, when the
  // counts after the batch (`after`, rows per section) do not follow from
  // those before it (`before`) and the changes, or a change names a row or
  // section that does not exist.
  void Validate(const std::vector<int>& before, const std::vector<int>& after) const;

  // Where section `section` before the batch is after it (a reloaded
  // section keeps its place); none when it was deleted.
  std::optional<int> MapSection(int section) const;
  // Where a row before the batch is after it; none when it, or its section,
  // was deleted or reloaded.
  std::optional<NSIndexPath> MapRow(NSIndexPath path) const;
  // Where a row's place before the batch is after it, a reloaded row's too
  // (it is shown there anew); none when it was deleted or its section was
  // deleted or reloaded.
  std::optional<NSIndexPath> MapPlace(NSIndexPath path) const;

 private:
  std::set<int> insertedSections_;
  std::set<int> deletedSections_;
  std::set<int> reloadedSections_;
  std::set<NSIndexPath> insertedRows_;
  std::set<NSIndexPath> deletedRows_;
  std::set<NSIndexPath> reloadedRows_;
};

}  // namespace UIKit
