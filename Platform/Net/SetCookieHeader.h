#pragma once
// Reading the cookie that one Set-Cookie header of a reply sets.
//
// The cookie store itself takes reply cookies through libcurl's engine; this
// is for a caller that wants a reply's own cookies, in the order the reply
// sent them (HttpResponseHead::ReplyCookies).

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Net/Cookie.h"
#include "Platform/Net/Url.h"

namespace Net {

// The cookie that `header` (the value of one Set-Cookie field) sets for a
// reply from `replyUrl` at time `now` (seconds since 1970): name and value,
// Domain (which must be the reply's host or a domain above it), Path
// (defaulting to the reply path's folder), Secure, HttpOnly, Max-Age and
// Expires (Max-Age wins). An already expired cookie comes back with its past
// expiry. nullopt for a header without name=value, with a domain the host may
// not set, or with fields that do not make a well-formed cookie.
std::optional<Cookie> ParseSetCookie(std::string_view header, const Url& replyUrl, std::int64_t now);

}  // namespace Net
