#pragma once
// A least-recently-used map bounded by an entry count and, optionally, by the
// total size of its values (as a size function measures them).
//
// Values are held by value; with shared pointers (images) an eviction drops
// only the cache's reference, so a picture a view still shows stays alive.
// A value larger than the whole size bound is not stored: Set says so and
// the caller keeps using it (storing it would first evict everything else).
//
// Each new entry and each eviction writes one log line with the total size
// and the entry count afterwards (never a key: keys may be addresses).
//
// Not thread-safe: the owner holds its own lock around every call.

#include <cstddef>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "Platform/Foundation/Log.h"

namespace TableDialog {

template <typename Key, typename Value>
class SizedLruCache {
 public:
  using Sizer = std::function<std::size_t(const Value&)>;

  // At most `entryLimit` entries, no size bound.
  explicit SizedLruCache(std::size_t entryLimit) : entryLimit_(entryLimit) {}
  // At most `entryLimit` entries whose sizes add up to at most `sizeLimit`
  // (0: no size bound). A size bound needs a size function
  // (std::invalid_argument otherwise).
  SizedLruCache(std::size_t entryLimit, std::size_t sizeLimit, Sizer sizer)
      : entryLimit_(entryLimit), sizeLimit_(sizeLimit), sizer_(std::move(sizer)) {
    if (sizeLimit_ != 0 && !sizer_) throw std::invalid_argument("SizedLruCache: a size bound needs a size function");
  }

  // The value for `key`, which becomes the most recently used; Value{} when absent.
  Value Get(const Key& key) {
    auto found = map_.find(key);
    if (found == map_.end()) return Value{};
    list_.splice(list_.begin(), list_, found->second);
    return found->second->value;
  }

  // Stores `value` for `key` as the most recently used entry, evicting the
  // least recently used ones as the bounds require. Returns false (and
  // forgets any older value of `key`) when the value alone exceeds the size
  // bound.
  bool Set(const Key& key, Value value) {
    const std::size_t size = SizeOf(value);
    if (sizeLimit_ != 0 && size > sizeLimit_) {
      Erase(key);
      return false;
    }
    auto found = map_.find(key);
    if (found != map_.end()) {
      Entry& entry = *found->second;
      list_.splice(list_.begin(), list_, found->second);
      currentSize_ = currentSize_ - entry.size + size;
      entry.size = size;
      entry.value = std::move(value);  // the old value is let go here (nothing when it is the same)
      while (sizeLimit_ != 0 && currentSize_ > sizeLimit_ && list_.size() >= 2) EvictLast();
      return true;
    }
    while (sizeLimit_ != 0 && currentSize_ + size > sizeLimit_ && !list_.empty()) EvictLast();
    if (!list_.empty() && map_.size() >= entryLimit_) EvictLast();
    list_.push_front(Entry{key, std::move(value), size});
    map_.emplace(key, list_.begin());
    currentSize_ += size;
    Foundation::Log("LRU cache: added an entry, size now ", currentSize_, " in ", map_.size(), " entries");
    return true;
  }

  // Lets every value go.
  void Purge() {
    map_.clear();
    list_.clear();
    currentSize_ = 0;
  }

  std::size_t Count() const noexcept { return map_.size(); }
  std::size_t CurrentSize() const noexcept { return currentSize_; }
  std::size_t EntryLimit() const noexcept { return entryLimit_; }
  std::size_t SizeLimit() const noexcept { return sizeLimit_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t size;
  };
  using Node = typename std::list<Entry>::iterator;

  std::size_t SizeOf(const Value& value) const { return sizeLimit_ != 0 ? sizer_(value) : 0; }

  void Erase(const Key& key) {
    auto found = map_.find(key);
    if (found == map_.end()) return;
    currentSize_ -= found->second->size;
    list_.erase(found->second);
    map_.erase(found);
  }

  void EvictLast() {
    Node last = std::prev(list_.end());
    currentSize_ -= last->size;
    map_.erase(last->key);
    list_.erase(last);
    Foundation::Log("LRU cache: evicted an entry, size now ", currentSize_, " in ", map_.size(), " entries");
  }

  std::size_t entryLimit_;
  std::size_t sizeLimit_ = 0;
  Sizer sizer_;
  std::size_t currentSize_ = 0;
  std::list<Entry> list_;  // most recently used first
  std::unordered_map<Key, Node> map_;
};

}  // namespace TableDialog
