#pragma once
// Prepared statements of one connection kept for reuse, keyed by SQL text.
//
// A statement is leased for one run and comes back reset, with its bindings
// cleared, so every run starts with all parameters NULL. A text leased twice
// at once (a nested run) gets a private statement that is finalized after
// use. The least recently used idle statement goes when the cache is full.
// Used only under the connection's lock; Clear() needs no lease outstanding.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SQLite {

class StatementCache {
  struct Entry {
    sqlite3_stmt* statement = nullptr;
    bool leased = false;
    std::uint64_t lastUse = 0;
  };

 public:
  explicit StatementCache(std::size_t capacity = 64) : capacity_(capacity) {}
  ~StatementCache() { Clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // One run's hold on a statement; gives it back when destroyed.
  class Lease {
   public:
    Lease(Lease&& other) noexcept : statement_(other.statement_), entry_(other.entry_) { other.statement_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease();

    sqlite3_stmt* Statement() const noexcept { return statement_; }

   private:
    friend class StatementCache;
    Lease(sqlite3_stmt* statement, Entry* entry) noexcept : statement_(statement), entry_(entry) {}
    sqlite3_stmt* statement_;
    Entry* entry_;  // null for a private statement
  };

  // Throws SQLiteException when SQLite cannot compile `sql`.
  Lease Acquire(sqlite3* db, std::string_view sql);
  // Finalizes every kept statement.
  void Clear() noexcept;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  void EvictOne() noexcept;

  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace SQLite
