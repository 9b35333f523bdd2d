#pragma once
// What a list screen searches: the records of one snapshot of its cache, in
// list order, with their names lowered once (SearchText::Lowered), so that a
// keystroke only compares texts. A record may have more than one name (an
// artist's name and name key); it is found once when any of them matches.
// The lowered names lie end to end in one text, each ended by a NUL, so a
// search runs through one block of memory instead of a string per name,
// sixteen places at a time where the processor allows (a place is a
// candidate when the query's first and last bytes are where they would be).
//
// Immutable once made; any thread. Cache keeps the one of the snapshot
// searched last, shared by every search over that snapshot.

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Melodeck/Screens/Lists/SearchResults.h"
#include "Melodeck/Screens/Lists/SearchText.h"

namespace Melodeck {

template <typename Record>
class LoweredNames {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  using Results = SearchResults<Record>;
  // The names of a record that a search looks in, as stored.
  using NamesOf = std::vector<std::string_view> (*)(const Record& record);

  // `snapshot` is the published list `members` were taken from; it is kept,
  // so no later list can take its address while these names are in use.
  // Throws std::length_error past 4 GiB of names.
  LoweredNames(std::shared_ptr<const void> snapshot, std::vector<RecordPtr> members, NamesOf namesOf)
      : snapshot_(std::move(snapshot)),
        members_(std::make_shared<const std::vector<RecordPtr>>(std::move(members))) {
    firstNames_.reserve(std::size_t{Place(members_->size())} + 1);
    nameStarts_.reserve(members_->size() + 1);
    for (const RecordPtr& member : *members_) {
      firstNames_.push_back(Place(nameStarts_.size()));
      for (const std::string_view name : namesOf(*member)) {
        nameStarts_.push_back(Place(text_.size()));
        text_ += SearchText::Lowered(name);
        text_ += '\0';
      }
    }
    firstNames_.push_back(Place(nameStarts_.size()));
    nameStarts_.push_back(Place(text_.size()));
    text_.append(kReadPast, '\0');
  }

  bool IsOf(const std::shared_ptr<const void>& snapshot) const noexcept { return snapshot_ == snapshot; }

  // The records, in list order, with a name that contains `loweredQuery`
  // (from SearchText::Lowered); every record with a name for the empty
  // query. When `shown` were found over these names by a text that
  // `loweredQuery` contains (the user typed on), only they are looked at: a
  // name without the shorter text cannot hold the longer one.
  Results Matching(std::string loweredQuery, const Results& shown = {}) const {
    std::vector<std::uint32_t> found;
    if (shown.AreOf(members_) && SearchText::Contains(loweredQuery, shown.Query())) {
      found.reserve(shown.size());
      for (const std::uint32_t member : shown.Places()) {
        if (HasName(member, loweredQuery)) found.push_back(member);
      }
    } else if (loweredQuery.empty() || loweredQuery.find('\0') != std::string::npos) {
      // A text with a NUL could run on from one name into the next in one
      // pass through the text: name by name.
      for (std::uint32_t member = 0; member < members_->size(); ++member) {
        if (HasName(member, loweredQuery)) found.push_back(member);
      }
    } else {
      FindInText(loweredQuery, found);
    }
    return Results(members_, std::move(found), std::move(loweredQuery));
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
  static std::uint32_t Place(std::size_t place) {
    if (place > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many names to search");
    return static_cast<std::uint32_t>(place);
  }

  // The first place in [from, end) where `query` (not empty) begins and
  // ends by `end`; npos for none. Reads up to kReadPast - 1 bytes past `end`.
  static std::size_t Find(const char* text, std::size_t from, std::size_t end, std::string_view query) noexcept {
    const std::size_t size = query.size();
    if (end < from || end - from < size) return std::string::npos;
    const std::size_t last = end - size;  // the last place a match can begin
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(query.front());
    const __m128i final = _mm_set1_epi8(query.back());
    for (std::size_t at = from; at <= last; at += 16) {
      const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + size - 1));
      auto candidates = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, final))));
      if (last - at < 15) candidates &= (2U << (last - at)) - 1;  // none past `last`
      while (candidates != 0) {
        const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(candidates));
        if (size <= 2 || std::memcmp(text + place + 1, query.data() + 1, size - 2) == 0) return place;
        candidates &= candidates - 1;
      }
    }
    return std::string::npos;
#else
    const std::size_t place = std::string_view(text + from, end - from).find(query);
    return place == std::string_view::npos ? place : from + place;
#endif
  }

  // Whether a name of `member` contains `loweredQuery`; any query.
  bool HasName(std::uint32_t member, std::string_view loweredQuery) const noexcept {
    for (std::uint32_t name = firstNames_[member]; name < firstNames_[member + 1]; ++name) {
      const std::size_t start = nameStarts_[name], end = nameStarts_[name + 1] - 1;  // before its NUL
      if (loweredQuery.empty() || Find(text_.data(), start, end, loweredQuery) != std::string::npos) return true;
    }
    return false;
  }
  // One pass through the whole text for `loweredQuery` (not empty, no NUL in
  // it, so a hit lies inside one name); after a hit the search goes on at
  // the next record's first name.
  void FindInText(std::string_view loweredQuery, std::vector<std::uint32_t>& found) const {
    const std::size_t end = nameStarts_.back();
    std::size_t at = 0;
    std::uint32_t name = 0, member = 0;
    while (true) {
      const std::size_t place = Find(text_.data(), at, end, loweredQuery);
      if (place == std::string::npos) break;
      while (nameStarts_[name + 1] <= place) ++name;
      while (firstNames_[member + 1] <= name) ++member;
      found.push_back(member);
      at = nameStarts_[firstNames_[member + 1]];
    }
  }

  // Bytes after the names that Find may read: NULs, in no name.
  static constexpr std::size_t kReadPast = 16;

  std::shared_ptr<const void> snapshot_;
  std::shared_ptr<const std::vector<RecordPtr>> members_;
  std::string text_;                       // the lowered names, each ended by a NUL, then kReadPast NULs
  std::vector<std::uint32_t> nameStarts_;  // where each name begins in text_, then text_'s size
  std::vector<std::uint32_t> firstNames_;  // each member's first name, then the number of names
};

}  // namespace Melodeck
