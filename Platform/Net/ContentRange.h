#pragma once
// The Content-Range header of a reply to a ranged request:
// "bytes FIRST-LAST/COMPLETE", "bytes FIRST-LAST/*" or, for a range that
// could not be served, "bytes */COMPLETE".

#include <cstdint>
#include <optional>
#include <string_view>

namespace Net {

struct ContentRange {
  // False for "bytes */COMPLETE"; First and Last are then -1.
  bool Satisfied = false;
  std::int64_t First = -1;
  std::int64_t Last = -1;
  // The whole resource's length, when the service gave it.
  std::optional<std::int64_t> CompleteLength;

  // nullopt for anything that is not one of the three forms, or has
  // LAST < FIRST, or LAST beyond a given COMPLETE length.
  static std::optional<ContentRange> Parse(std::string_view header);

  friend bool operator==(const ContentRange&, const ContentRange&) = default;
};

}  // namespace Net
