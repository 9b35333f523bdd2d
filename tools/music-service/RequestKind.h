#pragma once
// The kinds of request the service answers, as fault switches name them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace LocalService {

enum class RequestKind : std::uint8_t {
  SignInPage,
  SignIn,
  Challenge,
  TokenPage,
  Status,
  Page,
  Playlists,
  StreamAddress,
  Media,
  Art,
  Edit,
};

// A set of request kinds, one bit each.
using RequestKinds = std::uint32_t;

constexpr RequestKinds KindBit(RequestKind kind) noexcept { return RequestKinds{1} << static_cast<unsigned>(kind); }

inline constexpr RequestKinds AllKinds = (RequestKinds{1} << (static_cast<unsigned>(RequestKind::Edit) + 1)) - 1;
// The requests made with a session: what an expired session affects.
inline constexpr RequestKinds LibraryKinds = KindBit(RequestKind::Status) | KindBit(RequestKind::Page) |
                                             KindBit(RequestKind::Playlists) | KindBit(RequestKind::StreamAddress) |
                                             KindBit(RequestKind::Edit);
// The requests answered with JSON.
inline constexpr RequestKinds JsonKinds = LibraryKinds;

// The name used in fault switches ("page", "stream", ...).
std::string_view KindName(RequestKind kind) noexcept;
// A kind by name, or the groups "library" and "any".
std::optional<RequestKinds> KindsByName(std::string_view name) noexcept;

}  // namespace LocalService
