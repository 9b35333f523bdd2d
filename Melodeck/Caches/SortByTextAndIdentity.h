#pragma once
// Sorts elements by a text in byte order, equal texts by an identity, the
// way a list cache orders its rows, without comparing whole texts again and
// again. Each element carries a 64-bit code of a few of its text's bytes
// (TextSortCode). The elements are sorted by their codes alone, which reads
// no text; only runs of equal codes read their texts' next bytes into the
// codes and are sorted by those, and so on (a most-significant-first string
// sort), so every text is read a few times in all instead of once or twice
// in every comparison. Runs of equal texts then go by identity the same way
// when it is a text too, or by comparing identities otherwise.
//
// Why: the texts live in the records, far from the elements, and a library
// repeats titles a great deal (a hundred thousand songs may have under two
// thousand titles), so a plain sort spends its time waiting for memory in
// comparisons that reach the titles and then the identities.
//
// Order: exactly the order of comparing (text, identity), byte order for a
// text identity and `<` for any other; elements with equal text and identity
// come in no set order (with unique identities the order is total, and the
// result is exactly what std::sort gives).
//
// Threads: with at least kParallelSortMinimum elements the codes are sorted
// by ParallelSort and the runs are refined side by side, on threads started
// and joined inside the call (ParallelSort's contract); `text` and
// `identity` are then called from several threads at once and may only read
// what no other thread writes meanwhile. An exception from them propagates
// after every thread has been joined, the range holding its elements in some
// order with their codes undefined.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Melodeck/Caches/ParallelSort.h"

namespace Melodeck {

// The code of text's bytes from `offset` on: seven of them big-endian in the
// top bytes (zeros past the end), and in the lowest byte how many bytes are
// left from `offset`, at most 8. Codes order as the texts from `offset` do
// wherever they differ; equal codes whose lowest byte is under 8 mean equal
// texts from `offset`; equal codes ending in 8 mean the same seven bytes with
// more to come in both.
inline std::uint64_t TextSortCode(std::string_view text, std::size_t offset) noexcept {
  const std::size_t left = text.size() > offset ? text.size() - offset : 0;
  std::uint64_t code = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    code = code << 8 | (i < left ? static_cast<unsigned char>(text[offset + i]) : 0u);
  }
  return code << 8 | std::min<std::size_t>(left, 8);
}

namespace TextSortDetail {

inline constexpr std::uint64_t kLengthMask = 0xFF;
inline constexpr std::uint64_t kMoreToCome = 8;
inline constexpr std::size_t kCodedBytes = 7;
// Runs no longer than this are sorted by comparing their texts from the
// shared bytes on: cheaper than a round of codes.
inline constexpr std::size_t kCompareRun = 8;
// Refinements deeper than this (texts sharing long prefixes level after
// level, each level splitting off few) sort the rest of the run by
// comparison, so the depth of the calls stays bounded for every input.
inline constexpr int kMostLevels = 48;

template <typename It, typename CodeOf, typename TextOf, typename IdentityOf>
class Sorter {
 public:
  using Element = typename std::iterator_traits<It>::value_type;
  using Identity = std::decay_t<std::invoke_result_t<IdentityOf&, const Element&>>;
  static constexpr bool kTextIdentity = std::is_convertible_v<Identity, std::string_view>;
  enum class Stage { Text, Identity };

  Sorter(CodeOf& code, TextOf& text, IdentityOf& identity) : code_(code), text_(text), identity_(identity) {}

  // [first, last) hold the codes of the stage's strings at `offset`, and
  // share the strings' bytes before it.
  void SortByCodes(It first, It last, Stage stage, std::size_t offset, int level, bool threads) const {
    const auto byCode = [this](const Element& left, const Element& right) { return code_(left) < code_(right); };
    if (threads) {
      ParallelSort(first, last, byCode);
    } else {
      std::sort(first, last, byCode);
    }
    std::vector<std::pair<It, It>> runs;
    for (It begin = first; begin != last;) {
      It end = begin + 1;
      while (end != last && code_(*end) == code_(*begin)) ++end;
      if (end - begin > 1) {
        if (!threads) {
          Refine(begin, end, stage, offset, level, false);
        } else {
          runs.emplace_back(begin, end);
        }
      }
      begin = end;
    }
    if (threads) RefineSideBySide(runs, last - first, stage, offset, level);
  }

 private:
  // Refines the runs of one sort of codes on several threads: a run longer
  // than a thread's share alone (using threads itself), then the others cut
  // into a thread's share of elements each, side by side.
  void RefineSideBySide(const std::vector<std::pair<It, It>>& runs, std::ptrdiff_t total, Stage stage,
                        std::size_t offset, int level) const {
    const std::ptrdiff_t share = total / static_cast<std::ptrdiff_t>(kParallelSortThreads) + 1;
    std::vector<std::pair<It, It>> small;
    for (const auto& [begin, end] : runs) {
      if (end - begin >= share) {
        Refine(begin, end, stage, offset, level, end - begin >= static_cast<std::ptrdiff_t>(kParallelSortMinimum));
      } else {
        small.emplace_back(begin, end);
      }
    }
    // Cut points in `small`, about a share of elements apart.
    std::vector<std::size_t> cuts{0};
    std::ptrdiff_t gathered = 0;
    for (std::size_t i = 0; i < small.size(); ++i) {
      gathered += small[i].second - small[i].first;
      if (gathered >= share && cuts.size() < kParallelSortThreads) {
        cuts.push_back(i + 1);
        gathered = 0;
      }
    }
    if (cuts.back() != small.size()) cuts.push_back(small.size());
    if (cuts.size() < 2) return;
    RunSideBySide(cuts.size() - 1, [&](std::size_t part) {
      for (std::size_t i = cuts[part]; i < cuts[part + 1]; ++i) {
        Refine(small[i].first, small[i].second, stage, offset, level, false);
      }
    });
  }

  std::string_view StringOf(const Element& element, Stage stage) const {
    if constexpr (kTextIdentity) {
      if (stage == Stage::Identity) return std::string_view(identity_(element));
    }
    return std::string_view(text_(element));
  }

  // Orders a run whose elements share one code at `offset` (so equal bytes
  // of the stage's strings up to offset + 7 at least), then gives them that
  // code back.
  void Refine(It first, It last, Stage stage, std::size_t offset, int level, bool threads) const {
    const std::uint64_t shared = code_(*first);
    if ((shared & kLengthMask) == kMoreToCome) {
      offset += kCodedBytes;
      if (last - first <= static_cast<std::ptrdiff_t>(kCompareRun) || level >= kMostLevels) {
        std::sort(first, last, [&](const Element& left, const Element& right) {
          return LessFrom(left, right, stage, offset);
        });
      } else {
        offset = CodeNextBytes(first, last, stage, offset);
        SortByCodes(first, last, stage, offset, level + 1, threads);
      }
    } else if (stage == Stage::Text) {
      // Equal texts: by identity.
      if constexpr (kTextIdentity) {
        for (It element = first; element != last; ++element) code_(*element) = TextSortCode(StringOf(*element, Stage::Identity), 0);
        SortByCodes(first, last, Stage::Identity, 0, level + 1, threads);
      } else {
        std::sort(first, last, [this](const Element& left, const Element& right) {
          return identity_(left) < identity_(right);
        });
      }
    }  // else equal identities: nothing to order
    for (It element = first; element != last; ++element) code_(*element) = shared;
  }

  // Gives every element of [first, last) its code at `offset`, or further
  // on where all of them share more bytes (one long shared prefix is then
  // skipped in one pass instead of seven bytes a round); returns the offset
  // coded.
  std::size_t CodeNextBytes(It first, It last, Stage stage, std::size_t offset) const {
    for (;;) {
      bool allEqual = true;
      const std::uint64_t firstCode = TextSortCode(StringOf(*first, stage), offset);
      for (It element = first; element != last; ++element) {
        code_(*element) = TextSortCode(StringOf(*element, stage), offset);
        allEqual = allEqual && code_(*element) == firstCode;
      }
      if (!allEqual || (firstCode & kLengthMask) != kMoreToCome) return offset;
      // All share the next seven bytes and go on: move to the first byte
      // where one of them differs from the first one (or ends).
      const std::string_view model = StringOf(*first, stage).substr(offset);
      std::size_t common = model.size();
      for (It element = first + 1; element != last; ++element) {
        const std::string_view other = StringOf(*element, stage).substr(offset);
        const std::size_t most = std::min(common, other.size());
        common = static_cast<std::size_t>(std::mismatch(model.begin(), model.begin() + most, other.begin()).first -
                                          model.begin());
      }
      offset += common;
    }
  }

  // The order from the stage's byte `offset` on (the bytes before it are
  // shared), then the identity's when the texts are equal.
  bool LessFrom(const Element& left, const Element& right, Stage stage, std::size_t offset) const {
    const std::string_view a = StringOf(left, stage).substr(offset);
    const std::string_view b = StringOf(right, stage).substr(offset);
    if (const int order = a.compare(b); order != 0) return order < 0;
    if (stage == Stage::Identity) return false;
    if constexpr (kTextIdentity) {
      return StringOf(left, Stage::Identity) < StringOf(right, Stage::Identity);
    } else {
      return identity_(left) < identity_(right);
    }
  }

  CodeOf& code_;
  TextOf& text_;
  IdentityOf& identity_;
};

}  // namespace TextSortDetail

// Sorts [first, last) by text(element) in byte order, equal texts by
// identity(element). code(element) returns a reference to a std::uint64_t
// of the element (const for a const element) that the sort uses as it goes:
// on the call it must hold TextSortCode(text(element), 0), and it holds that
// again on return. text returns a std::string_view (or a
// text convertible to one) that stays put during the call; so does identity
// when it is a text.
template <typename It, typename CodeOf, typename TextOf, typename IdentityOf>
void SortByTextAndIdentity(It first, It last, CodeOf code, TextOf text, IdentityOf identity) {
  const TextSortDetail::Sorter<It, CodeOf, TextOf, IdentityOf> sorter(code, text, identity);
  using Stage = typename decltype(sorter)::Stage;
  sorter.SortByCodes(first, last, Stage::Text, 0, 0,
                     static_cast<std::size_t>(last - first) >= kParallelSortMinimum);
}

}  // namespace Melodeck
