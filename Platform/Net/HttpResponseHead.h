#pragma once
// The status line and header fields of a final reply (after redirects).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Net/ContentRange.h"
#include "Platform/Net/Cookie.h"
#include "Platform/Net/HttpHeaders.h"

namespace Net {

struct HttpResponseHead {
  int Status = 0;
  // The address that gave this reply (the last hop's).
  std::string Url;
  HttpHeaders Headers;

  // The Content-Length field, when present and a plain number. For a ranged
  // reply it is the length of the part sent.
  std::optional<std::int64_t> ContentLength() const;
  // The Content-Range field, when present and well-formed.
  std::optional<Net::ContentRange> ContentRange() const;
  // The cookies this reply's own Set-Cookie fields set, in the order sent
  // (malformed ones left out). Redirect hops before it are not included.
  std::vector<Cookie> ReplyCookies() const;
};

}  // namespace Net
