#pragma once
// What a list screen searches: the records of one snapshot of its cache, in
// list order, with their names lowered once (SearchText::Lowered), so that a
// keystroke only compares texts. A record may have more than one name (an
// artist's name and name key); it is found once when any of them matches.
//
// Immutable once made; any thread. Cache keeps the one of the snapshot
// searched last, shared by every search over that snapshot.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Melodeck/Screens/SearchText.h"

namespace Melodeck {

template <typename Record>
class LoweredNames {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  // The names of a record that a search looks in, as stored.
  using NamesOf = std::vector<std::string_view> (*)(const Record& record);

  // `snapshot` is the published list `members` were taken from; it is kept,
  // so no later list can take its address while these names are in use.
  LoweredNames(std::shared_ptr<const void> snapshot, std::vector<RecordPtr> members, NamesOf namesOf)
      : snapshot_(std::move(snapshot)), members_(std::move(members)) {
    names_.reserve(members_.size());
    owners_.reserve(members_.size());
    for (std::size_t index = 0; index < members_.size(); ++index) {
      for (const std::string_view name : namesOf(*members_[index])) {
        names_.push_back(SearchText::Lowered(name));
        owners_.push_back(static_cast<std::uint32_t>(index));
      }
    }
  }

  bool IsOf(const std::shared_ptr<const void>& snapshot) const noexcept { return snapshot_ == snapshot; }

  // The records, in list order, with a name that contains `loweredQuery`
  // (from SearchText::Lowered); every record for the empty query.
  std::vector<RecordPtr> Matching(std::string_view loweredQuery) const {
    std::vector<RecordPtr> found;
    std::size_t last = members_.size();
    for (std::size_t index = 0; index < names_.size(); ++index) {
      const std::size_t owner = owners_[index];
      if (owner != last && SearchText::Contains(names_[index], loweredQuery)) {
        found.push_back(members_[owner]);
        last = owner;
      }
    }
    return found;
  }

  class Cache {
   public:
    explicit Cache(NamesOf namesOf) noexcept : namesOf_(namesOf) {}

    // The lowered names of `snapshot`, made from `members()` unless they are
    // the ones kept. Concurrent calls for one snapshot make them once (the
    // others wait).
    template <typename Members>
    std::shared_ptr<const LoweredNames> For(const std::shared_ptr<const void>& snapshot, Members members) {
      const std::lock_guard lock(mutex_);
      if (!kept_ || !kept_->IsOf(snapshot)) kept_ = std::make_shared<const LoweredNames>(snapshot, members(), namesOf_);
      return kept_;
    }

   private:
    const NamesOf namesOf_;
    std::mutex mutex_;
    std::shared_ptr<const LoweredNames> kept_;  // guarded by mutex_
  };

 private:
  std::shared_ptr<const void> snapshot_;
  std::vector<RecordPtr> members_;
  std::vector<std::string> names_;     // lowered, in list order
  std::vector<std::uint32_t> owners_;  // the index in members_ of each name
};

}  // namespace Melodeck
