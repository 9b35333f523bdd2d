#pragma once
// One list cache's rows in list order, kept between rebuilds, so that a
// rebuild after an import batch merges the rows the batch wrote instead of
// reading and sorting the whole table again. During a first import the
// caches are rebuilt every few hundred songs, and reading the rows back from
// the database each time cost far more than the import itself.
//
// The library database counts every row written through its connection
// (LibraryDatabase::WriteCount). A committed import batch reports the rows
// it wrote with the counts at its start and at its commit (Note). While
// reported batches follow one another with no other write in between, the
// kept rows plus the reported ones are exactly the table, and Rebuild
// merges. Only the continuity of the counts is checked, so a batch must
// report every row it writes to the table (ImportBatch's contract). Any
// other write (an edit, a rolled-back batch, a batch inside somebody else's
// transaction or batch) breaks the chain, and the next Rebuild reads the
// whole table; so does a pile of reports larger than the table itself. Both
// ways give the same list: the rows the key function keeps, by key (byte
// order), equal keys by identity.
//
// A rebuild may also be split in two (Take, then Update::List), so that
// several lists are brought up to date from one moment of the database
// before any of them is sorted, while writers go on.
//
// Locks: Note runs with the library database's monitor held (it is called by
// the batch that holds it) and touches only the reports, which the monitor
// guards. Rebuild holds this object's own mutex throughout and takes the
// monitor only to read, so it must be called without the monitor held (lock
// order: rebuild mutex, then monitor). An Update holds the rebuild mutex
// from Take until it is listed or destroyed; a thread that holds Updates of
// several lists took them in one fixed order (AppStateCaches: songs,
// artists, albums, genres), and no one else holds two.

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Melodeck/Caches/LibraryWrites.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Caches/SortByTextAndIdentity.h"

namespace Melodeck {

// Key and Identity may view text inside the row (std::string_view): the
// entry keeps its row alive, and a shared row's texts never change. A key
// that views its row is not stored but taken from the row again when two
// entries' first seven key bytes tie (a list of songs keeps one entry per
// song). Key is a byte string (std::string or std::string_view).
// During a rebuild of many rows the key function (when the key views its
// row) and the identity function (when the identity does) are called on
// several threads at once: they may only read the row.
template <typename Record, typename Key, typename Identity>
class IncrementalRows {
 public:
  // The sort key of a row; none for a row the list leaves out.
  using KeyOf = std::optional<Key> (*)(const Record&);
  using IdOf = Identity (*)(const Record&);

  IncrementalRows(KeyOf keyOf, IdOf idOf) : keyOf_(keyOf), idOf_(idOf) {}
  IncrementalRows(const IncrementalRows&) = delete;
  IncrementalRows& operator=(const IncrementalRows&) = delete;

  // With the monitor held: a batch that began at write count `before`
  // committed `writes` at write count `after`. Never throws: when the
  // report cannot be kept, the chain is broken instead.
  void Note(std::int64_t before, std::int64_t after, RowWrites<Record>&& writes) noexcept {
    if (!reportedThrough_ || *reportedThrough_ != before ||
        pending_.size() + writes.Rows.size() > keptRows_.load(std::memory_order_relaxed) + kPendingSlack) {
      BreakChain();
      return;
    }
    try {
      pending_.insert(pending_.end(), std::make_move_iterator(writes.Rows.begin()),
                      std::make_move_iterator(writes.Rows.end()));
      pendingHasUpdates_ = pendingHasUpdates_ || writes.HasUpdates;
      reportedThrough_ = after;
    } catch (...) {
      BreakChain();
    }
  }

  // A rebuild brought up to date and not yet listed: the rows' rebuild mutex
  // stays held (by the thread that took it) until List or the destructor.
  // Move-only; used and destroyed on the thread that took it.
  class Update {
   public:
    Update(Update&&) noexcept = default;
    Update& operator=(Update&&) = delete;
    ~Update() {
      // Taken and never listed: the reports it took are in no kept row.
      if (lock_.owns_lock()) rows_->Forget();
    }

    // This rebuild's number: rebuilds are numbered in the order they
    // brought their rows up to date.
    std::uint64_t Generation() const noexcept { return generation_; }

    // The table's rows in list order as of the Take, the rebuild mutex then
    // released. Once. Throws what merging throws (allocation); the next
    // rebuild then reads the table.
    std::vector<std::shared_ptr<Record>> List() {
      assert(lock_.owns_lock());
      std::vector<std::shared_ptr<Record>> listed = rows_->ListTaken(std::move(taken_), merge_, hasUpdates_);
      lock_.unlock();
      return listed;
    }

   private:
    friend class IncrementalRows;
    Update(IncrementalRows& rows, std::unique_lock<std::mutex> lock) : rows_(&rows), lock_(std::move(lock)) {}

    IncrementalRows* rows_;
    std::unique_lock<std::mutex> lock_;
    std::vector<std::shared_ptr<Record>> taken_;  // the reports merged, or the table read
    bool merge_ = false;
    bool hasUpdates_ = false;
    std::uint64_t generation_ = 0;
  };

  // Brings the reports in, or reads the whole table with `readAll(database)`
  // when the kept rows and the reports do not cover every write since the
  // last rebuild; the monitor is held for that only. Later writes are the
  // next rebuild's. Throws what readAll and LibraryDatabase::Instance
  // throw; the next rebuild then still gives the table.
  template <typename ReadAll>
  Update Take(ReadAll readAll) {
    assert(!LibraryDatabase::IsLockedByCurrentThread());
    Update update(*this, std::unique_lock(rebuildMutex_));
    update.generation_ = ++rebuilds_;
    auto database = LibraryDatabase::Instance();
    const std::int64_t now = database->WriteCount();
    update.merge_ = kept_ && reportedThrough_ == now;
    if (update.merge_) {
      update.taken_ = std::move(pending_);
      update.hasUpdates_ = pendingHasUpdates_;
    } else {
      update.taken_ = readAll(*database);
    }
    pending_.clear();
    pendingHasUpdates_ = false;
    reportedThrough_ = now;
    return update;
  }

  // The table's rows in list order: Take, then List. `generation` is set to
  // this rebuild's number.
  template <typename ReadAll>
  std::vector<std::shared_ptr<Record>> Rebuild(ReadAll readAll, std::uint64_t& generation) {
    Update update = Take(readAll);
    generation = update.Generation();
    return update.List();
  }

  // Whether the last rebuild's list is still the table's: no write since it
  // brought the rows up to date. Same locks as Rebuild.
  bool IsCurrent() {
    std::lock_guard rebuilding(rebuildMutex_);
    auto database = LibraryDatabase::Instance();
    return kept_ && reportedThrough_ == database->WriteCount() && pending_.empty();
  }

  // With the monitor held: rows were written that no report will describe.
  void NoteUnreportedWrites() noexcept { BreakChain(); }

  // Forgets the kept rows and the reports; the next Rebuild reads the
  // table. Tests only, with no other thread using the caches.
  void Reset() {
    std::lock_guard rebuilding(rebuildMutex_);
    Forget();
    BreakChain();
  }

 private:
  // With rebuildMutex_ held: merges what a Take brought in into the kept
  // rows (or replaces them with the table it read) and lists them.
  std::vector<std::shared_ptr<Record>> ListTaken(std::vector<std::shared_ptr<Record>> taken, bool merge,
                                                 bool hasUpdates) {
    try {
      if (merge) {
        MergeIn(std::move(taken), hasUpdates);
        taken = {};
      } else {
        ReplaceWith(taken);
      }
    } catch (...) {
      // The kept rows are part-way changed: read the table next time.
      Forget();
      throw;
    }
    keptRows_.store(entries_.size(), std::memory_order_relaxed);
    // A whole read's emptied vector takes the list, so that its pages,
    // present already, are not given up while the list's fault in anew.
    std::vector<std::shared_ptr<Record>> ordered = std::move(taken);
    ordered.clear();
    ordered.resize(entries_.size());
    // Copied side by side: each copy counts on its row's own counts.
    ForEachPartSideBySide(entries_.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) ordered[i] = entries_[i].Row;
    });
    return ordered;
  }

  // With rebuildMutex_ held: the kept rows are no longer the table; the next
  // rebuild reads it.
  void Forget() noexcept {
    kept_ = false;
    entries_.clear();
  }

  // Views are read from the row again instead of being kept in its entry.
  static constexpr bool kKeyViewsRow = std::is_same_v<Key, std::string_view>;
  static constexpr bool kIdViewsRow = std::is_same_v<Identity, std::string_view>;
  // Two distinct empty types, so that both can take no room.
  template <int>
  struct NotKept {};

  struct Entry {
    // The key's TextSortCode from its start (its first seven bytes and its
    // length up to 8): entries whose prefixes differ are ordered by them
    // alone, as the whole keys would order them (byte order), without
    // reading the key's text. The sort uses it as its working code.
    std::uint64_t Prefix;
    [[no_unique_address]] std::conditional_t<kKeyViewsRow, NotKept<0>, Key> SortKey;
    [[no_unique_address]] std::conditional_t<kIdViewsRow, NotKept<1>, Identity> Id;
    std::shared_ptr<Record> Row;
  };
  static_assert(!kKeyViewsRow || !kIdViewsRow || sizeof(Entry) == sizeof(std::uint64_t) + sizeof(std::shared_ptr<Record>));

  // A kept entry's row has its key: rows without one are never kept.
  std::string_view KeyIn(const Entry& entry) const {
    if constexpr (kKeyViewsRow) {
      return *keyOf_(*entry.Row);
    } else {
      return entry.SortKey;
    }
  }
  Identity IdIn(const Entry& entry) const {
    if constexpr (kIdViewsRow) {
      return idOf_(*entry.Row);
    } else {
      return entry.Id;
    }
  }

  // List order: by key in byte order, equal keys by identity.
  bool Less(const Entry& left, const Entry& right) const {
    if (left.Prefix != right.Prefix) return left.Prefix < right.Prefix;
    if (const int order = KeyIn(left).compare(KeyIn(right)); order != 0) return order < 0;
    return IdIn(left) < IdIn(right);
  }

  // Forgets the reports: the next Rebuild reads the table. With the monitor
  // held.
  void BreakChain() noexcept {
    reportedThrough_.reset();
    pending_.clear();
    pendingHasUpdates_ = false;
  }

  // The entry of a row with a key; one without stays as it is (no row).
  void MakeEntry(std::shared_ptr<Record>& row, Entry& entry) const {
    if (std::optional<Key> key = keyOf_(*row)) {
      entry.Prefix = TextSortCode(*key, 0);
      if constexpr (!kKeyViewsRow) entry.SortKey = std::move(*key);
      if constexpr (!kIdViewsRow) entry.Id = idOf_(*row);
      entry.Row = std::move(row);
    }
  }

  // The entries of `rows` in list order, the rows moved out of it.
  std::vector<Entry> EntriesOf(std::vector<std::shared_ptr<Record>>& rows) const {
    std::vector<Entry> entries;
    if constexpr (kKeyViewsRow) {
      // A key that views its row only reads it, so the entries are made side
      // by side (each waits for its row's memory); the rows without a key
      // then leave.
      entries.resize(rows.size());
      ForEachPartSideBySide(rows.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) MakeEntry(rows[i], entries[i]);
      });
      std::erase_if(entries, [](const Entry& entry) { return !entry.Row; });
    } else {
      // A computed key (a collation key) may be costly to set up on a new
      // thread: made here.
      entries.reserve(rows.size());
      for (auto& row : rows) {
        Entry entry{};
        MakeEntry(row, entry);
        if (entry.Row) entries.push_back(std::move(entry));
      }
    }
    // The key and identity only read the rows' texts, which never change:
    // safe on the sort's threads. The order is Less's.
    SortByTextAndIdentity(
        entries.begin(), entries.end(), [](auto& entry) -> auto& { return entry.Prefix; },
        [this](const Entry& entry) { return KeyIn(entry); }, [this](const Entry& entry) { return IdIn(entry); });
    return entries;
  }

  void ReplaceWith(std::vector<std::shared_ptr<Record>>& rows) {
    kept_ = false;
    entries_ = EntriesOf(rows);
    kept_ = true;
  }

  void MergeIn(std::vector<std::shared_ptr<Record>> rows, bool hasUpdates) {
    if (rows.empty()) return;
    if (hasUpdates) {
      // A row reported twice was written twice: its last report is what the
      // table holds. Its older version leaves the kept rows.
      // Keys are taken from the last reports (which stay alive) in case the
      // identity views its row.
      std::unordered_map<Identity, std::size_t> lastReport;
      for (std::size_t i = rows.size(); i-- > 0;) lastReport.try_emplace(idOf_(*rows[i]), i);
      std::vector<std::shared_ptr<Record>> latest;
      latest.reserve(lastReport.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (lastReport.at(idOf_(*rows[i])) == i) latest.push_back(std::move(rows[i]));
      }
      rows = std::move(latest);
      std::erase_if(entries_, [&](const Entry& entry) { return lastReport.contains(IdIn(entry)); });
    }
    std::vector<Entry> added = EntriesOf(rows);
    // Merged in place from the back, so the kept rows are neither copied
    // nor given a second buffer (the vector's own growth is amortised).
    std::size_t kept = entries_.size();
    std::size_t fresh = added.size();
    entries_.resize(kept + fresh);
    for (std::size_t to = kept + fresh; fresh > 0; --to) {
      if (kept > 0 && Less(added[fresh - 1], entries_[kept - 1])) {
        entries_[to - 1] = std::move(entries_[--kept]);
      } else {
        entries_[to - 1] = std::move(added[--fresh]);
      }
    }
  }

  // Reports beyond the kept rows' number and this many make a full read
  // cheaper than a merge (and keep the pile bounded when pages only update
  // rows and no rebuild follows).
  static constexpr std::size_t kPendingSlack = 10'000;

  const KeyOf keyOf_;
  const IdOf idOf_;
  std::atomic<std::size_t> keptRows_{0};  // entries_.size() at the last rebuild

  // Guarded by the library database's monitor.
  std::optional<std::int64_t> reportedThrough_;  // the write count the kept rows plus pending_ reach
  std::vector<std::shared_ptr<Record>> pending_;
  bool pendingHasUpdates_ = false;

  // Guarded by rebuildMutex_.
  std::mutex rebuildMutex_;
  bool kept_ = false;           // entries_ are the table as of the last rebuild
  std::vector<Entry> entries_;  // in list order
  std::uint64_t rebuilds_ = 0;  // the last rebuild's number
};

}  // namespace Melodeck
