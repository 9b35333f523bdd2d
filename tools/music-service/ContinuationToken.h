#pragma once
// The continuation token of a library listing: where the next page starts.
//
// A listing lists the songs that changed after `Since` and no later than
// `StartState` (the library state when the listing began), in library order,
// from `NextIndex` on. The token is ASCII letters and digits only and carries a
// check value keyed by a secret of this run and account, so a token made up
// or damaged (or kept from an earlier run, or handed to another account's
// listing) is refused instead of listing the wrong songs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

struct ListingCursor {
  std::int32_t StartState = 0;
  std::int32_t Since = 0;
  std::uint32_t NextIndex = 0;
  std::uint32_t Page = 1;  // 1-based number of the page this cursor asks for

  friend bool operator==(const ListingCursor&, const ListingCursor&) = default;
};

std::string EncodeContinuation(const ListingCursor& cursor, std::uint64_t secret);
std::optional<ListingCursor> DecodeContinuation(std::string_view token, std::uint64_t secret);

}  // namespace LocalService
