/*
 * Checks a batch of section and row changes against the row counts per section before and after
 * it, and maps rows across the batch. Validate first checks the section count, then that every
 * named index exists on its side of the batch. It then checks that each section that survives
 * unreloaded gains and loses exactly the rows inserted into and deleted from it. MapSection,
 * MapPlace and MapRow shift indexes down for deletions before them and up for insertions at or
 * before them. The sets are ordered, so RowsIn can walk one section's paths starting from
 * lower_bound.
 */
#include "Platform/UIKit/UITableViewUpdate.h"

#include <stdexcept>
#include <string>

namespace UIKit {
namespace {

[[noreturn]] void Invalid(const std::string& what) { throw std::logic_error("Invalid table view update: " + what); }

// Counts the paths of `rows` in `section` (below `limit` when given).
int RowsIn(const std::set<NSIndexPath>& rows, int section, std::optional<int> limit = std::nullopt) {
  int count = 0;
  // This walk relies on paths sorting by section, then row. Because rows ascend, the first row at
  // or past `limit` ends the count. For example, rows (1,0), (1,2) and (1,5) with section 1 and
  // limit 3 give 2.
  for (auto it = rows.lower_bound({section, 0}); it != rows.end() && it->Section == section; ++it) {
    if (limit && it->Row >= *limit) break;
    ++count;
  }
  return count;
}

}  // namespace

bool UITableViewUpdate::Empty() const noexcept {
  return insertedSections_.empty() && deletedSections_.empty() && reloadedSections_.empty() &&
         insertedRows_.empty() && deletedRows_.empty() && reloadedRows_.empty();
}

void UITableViewUpdate::Validate(const std::vector<int>& before, const std::vector<int>& after) const {
  const auto oldCount = static_cast<int>(before.size());
  const auto newCount = static_cast<int>(after.size());
  // For example, 5 sections before, with 1 deleted and 2 inserted, must leave 6 after.
  const int expectedSections =
      oldCount - static_cast<int>(deletedSections_.size()) + static_cast<int>(insertedSections_.size());
  if (newCount != expectedSections) {
    Invalid("invalid number of sections. The number of sections after the update (" + std::to_string(newCount) +
            ") must be equal to the number before the update (" + std::to_string(oldCount) +
            "), plus or minus the number inserted or deleted (" + std::to_string(insertedSections_.size()) +
            " inserted, " + std::to_string(deletedSections_.size()) + " deleted).");
  }
  for (int s : deletedSections_) {
    if (s < 0 || s >= oldCount) Invalid("attempt to delete section " + std::to_string(s) + ", which does not exist");
    if (reloadedSections_.contains(s)) Invalid("attempt to delete and reload section " + std::to_string(s));
  }
  for (int s : reloadedSections_) {
    if (s < 0 || s >= oldCount) Invalid("attempt to reload section " + std::to_string(s) + ", which does not exist");
  }
  for (int s : insertedSections_) {
    if (s < 0 || s >= newCount) Invalid("attempt to insert section " + std::to_string(s) + ", which does not exist");
  }
  // Deletions and reloads are checked against the counts before the batch; insertions are checked
  // against the counts after it.
  const auto checkOld = [&](const std::set<NSIndexPath>& rows, const char* verb) {
    for (const NSIndexPath& p : rows) {
      if (p.Section < 0 || p.Section >= oldCount || p.Row < 0 || p.Row >= before[static_cast<std::size_t>(p.Section)]) {
        Invalid(std::string("attempt to ") + verb + " row " + std::to_string(p.Row) + " from section " +
                std::to_string(p.Section) + ", which does not exist before the update");
      }
    }
  };
  checkOld(deletedRows_, "delete");
  checkOld(reloadedRows_, "reload");
  for (const NSIndexPath& p : insertedRows_) {
    if (p.Section < 0 || p.Section >= newCount || p.Row < 0 || p.Row >= after[static_cast<std::size_t>(p.Section)]) {
      Invalid("attempt to insert row " + std::to_string(p.Row) + " into section " + std::to_string(p.Section) +
              ", which does not exist after the update");
    }
  }
  // Deleted and reloaded sections are skipped because their rows are replaced whole. For any other
  // section, MapSection yields a value. Its insertions are counted under the new index n and its
  // deletions under the old index s.
  for (int s = 0; s < oldCount; ++s) {
    if (deletedSections_.contains(s) || reloadedSections_.contains(s)) continue;
    const int n = *MapSection(s);
    const int inserted = RowsIn(insertedRows_, n);
    const int deleted = RowsIn(deletedRows_, s);
    const int expected = before[static_cast<std::size_t>(s)] + inserted - deleted;
    const int actual = after[static_cast<std::size_t>(n)];
    if (actual != expected) {
      Invalid("invalid number of rows in section " + std::to_string(n) +
              ". The number of rows in an existing section after the update (" + std::to_string(actual) +
              ") must be equal to the number of rows in that section before the update (" +
              std::to_string(before[static_cast<std::size_t>(s)]) +
              "), plus or minus the number of rows inserted or deleted from that section (" +
              std::to_string(inserted) + " inserted, " + std::to_string(deleted) + " deleted).");
    }
  }
}

std::optional<int> UITableViewUpdate::MapSection(int section) const {
  if (deletedSections_.contains(section)) return std::nullopt;
  // Insertions are walked in ascending order, so one that pushes the index right can bring it up
  // to a later one. For example, with inserted {1, 2}, section 1 becomes 2 and then 3. With
  // deleted {1} and inserted {0, 3}, section 2 becomes 1 and then 2.
  int mapped = section;
  for (int s : deletedSections_) {
    if (s < section) --mapped;
  }
  for (int s : insertedSections_) {
    if (s <= mapped) ++mapped;
  }
  return mapped;
}

std::optional<NSIndexPath> UITableViewUpdate::MapRow(NSIndexPath path) const {
  // A reloaded row keeps its place but is shown as a new row, so it has no counterpart.
  if (reloadedRows_.contains(path)) return std::nullopt;
  return MapPlace(path);
}

std::optional<NSIndexPath> UITableViewUpdate::MapPlace(NSIndexPath path) const {
  if (reloadedSections_.contains(path.Section) || deletedRows_.contains(path)) return std::nullopt;
  const std::optional<int> section = MapSection(path.Section);
  if (!section) return std::nullopt;
  // Deleted rows above it in the old section move it up, then rows inserted at or above it in the
  // new section move it down. For example, with deleted (0,1) and inserted (0,0), path (0,3) gives
  // 2 and then (0,3).
  int row = path.Row - RowsIn(deletedRows_, path.Section, path.Row);
  for (auto it = insertedRows_.lower_bound({*section, 0}); it != insertedRows_.end() && it->Section == *section; ++it) {
    if (it->Row <= row) ++row;
  }
  return NSIndexPath{*section, row};
}

}  // namespace UIKit
