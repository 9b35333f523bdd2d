#pragma once
// A request's Cookie header, "a=1; sid=XYZ", as its pieces in order: the
// handlers look a cookie up in it and the request log masks its values.
// Pure function, any thread; the pieces view `header`.

#include <optional>
#include <string_view>
#include <vector>

namespace LocalService {

struct CookiePiece {
  std::string_view Name;
  // What follows the first '='; none for a piece without one.
  std::optional<std::string_view> Value;
};

// The pieces between ';', leading spaces dropped; empty pieces are skipped.
std::vector<CookiePiece> SplitCookieHeader(std::string_view header);

}  // namespace LocalService
