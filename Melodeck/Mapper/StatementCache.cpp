/*
 * Acquire gives out the cached statement for a text when its entry is idle, and otherwise prepares
 * a private one; a Lease's destructor resets and unbinds a cached statement and marks its entry
 * idle, or finalizes a private one.
 */
#include "Melodeck/Mapper/StatementCache.h"

#include "Melodeck/Mapper/SQLite3.h"

namespace SQLite {

StatementCache::Lease::~Lease() {
  if (!statement_) return;
  if (entry_) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    entry_->leased = false;
  } else {
    sqlite3_finalize(statement_);
  }
}

StatementCache::Lease StatementCache::Acquire(sqlite3* db, std::string_view sql) {
  if (auto found = entries_.find(sql); found != entries_.end()) {
    Entry& entry = found->second;
    // The entry stays leased to the outer run, and this private lease has no entry, so its
    // statement is finalized when the lease ends.
    if (entry.leased) return Lease(SQLite3::Prepare(db, sql), nullptr);
    entry.leased = true;
    entry.lastUse = ++clock_;
    return Lease(entry.statement, &entry);
  }
  sqlite3_stmt* statement = SQLite3::Prepare(db, sql);
  if (entries_.size() >= capacity_) EvictOne();
  // EvictOne finds nothing when every entry is leased, so the statement goes out privately and the
  // cache never grows past capacity.
  if (entries_.size() >= capacity_) return Lease(statement, nullptr);
  Entry& entry = entries_.emplace(std::string(sql), Entry{statement, true, ++clock_}).first->second;
  return Lease(statement, &entry);
}

void StatementCache::EvictOne() noexcept {
  auto oldest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!it->second.leased && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
  }
  if (oldest == entries_.end()) return;
  sqlite3_finalize(oldest->second.statement);
  entries_.erase(oldest);
}

void StatementCache::Clear() noexcept {
  for (auto& [text, entry] : entries_) sqlite3_finalize(entry.statement);
  entries_.clear();
}

}  // namespace SQLite
