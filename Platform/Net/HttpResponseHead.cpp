/*
 * Derives typed values from a reply head's fields: the body length, the range sent and the cookies
 * set.
 */
#include "Platform/Net/HttpResponseHead.h"

#include "Platform/Foundation/WholeNumber.h"
#include "Platform/Net/SetCookieHeader.h"
#include "Platform/Net/Url.h"

namespace Net {

std::optional<std::int64_t> HttpResponseHead::ContentLength() const {
  const auto field = Headers.Get("Content-Length");
  if (!field) return std::nullopt;
  const auto length = Foundation::WholeNumber<std::int64_t>(*field);
  // A field that is not a whole number, or is negative, counts as absent.
  if (!length || *length < 0) return std::nullopt;
  return length;
}

std::optional<Net::ContentRange> HttpResponseHead::ContentRange() const {
  const auto field = Headers.Get("Content-Range");
  if (!field) return std::nullopt;
  return Net::ContentRange::Parse(*field);
}

std::vector<Cookie> HttpResponseHead::ReplyCookies() const {
  std::vector<Cookie> cookies;
  const auto url = Net::Url::TryParse(Url);
  // An address that does not parse yields no cookies, since each cookie's default domain and path
  // come from it.
  if (!url) return cookies;
  const auto now = CookieTimeNow();
  for (const std::string& field : Headers.GetAll("Set-Cookie")) {
    if (auto cookie = ParseSetCookie(field, *url, now)) cookies.push_back(std::move(*cookie));
  }
  return cookies;
}

}  // namespace Net
