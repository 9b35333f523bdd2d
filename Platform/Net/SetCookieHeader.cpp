/*
 * Reads one Set-Cookie field into a Cookie for the reply's address, or nothing when it is
 * malformed or names a domain the host may not set. The name=value pair comes before the first ';'
 * and the attributes follow one by one. Domain and Path start from the reply's host and path.
 */
#include "Platform/Net/SetCookieHeader.h"

#include <arpa/inet.h>

#include <charconv>
#include <limits>
#include <string>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/CurlLibrary.h"
#include "Platform/Net/HttpHeaders.h"

namespace Net {
namespace {

using Foundation::TrimBlanks;

bool IsAddressLiteral(const std::string& host) {
  // A bracketed host counts as an IPv6 literal; otherwise only a dotted IPv4 address counts.
  if (host.starts_with('[')) return true;
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1;
}

std::string DefaultPath(std::string_view requestPath) {
  const auto slash = requestPath.rfind('/');
  // For example, /a/b/c gives /a/b, while /a, a path not starting with '/', or one without any
  // slash gives /.
  if (!requestPath.starts_with('/') || slash == 0 || slash == std::string_view::npos) return "/";
  return std::string(requestPath.substr(0, slash));
}

std::int64_t AddSeconds(std::int64_t now, std::int64_t seconds) {
  if (seconds <= 0) return 1;  // expired at once
  // Clamps instead of overflowing, so a huge Max-Age becomes the largest time.
  if (seconds > std::numeric_limits<std::int64_t>::max() - now) return std::numeric_limits<std::int64_t>::max();
  return now + seconds;
}

}  // namespace

std::optional<Cookie> ParseSetCookie(std::string_view header, const Url& replyUrl, std::int64_t now) {
  const auto firstSemicolon = header.find(';');
  const auto pair = TrimBlanks(header.substr(0, firstSemicolon));
  const auto equals = pair.find('=');
  // A pair without '=' is not a cookie.
  if (equals == std::string_view::npos) return std::nullopt;

  Cookie cookie;
  cookie.Name = TrimBlanks(pair.substr(0, equals));
  cookie.Value = TrimBlanks(pair.substr(equals + 1));
  cookie.Domain = replyUrl.Host();
  cookie.Path = DefaultPath(replyUrl.Path());

  std::optional<std::int64_t> maxAge;
  std::optional<std::int64_t> expires;
  std::string_view attributes = firstSemicolon == std::string_view::npos ? "" : header.substr(firstSemicolon + 1);
  while (!attributes.empty()) {
    const auto end = attributes.find(';');
    const auto attribute = attributes.substr(0, end);
    attributes.remove_prefix(end == std::string_view::npos ? attributes.size() : end + 1);

    const auto attributeEquals = attribute.find('=');
    const auto name = TrimBlanks(attribute.substr(0, attributeEquals));
    const auto value = attributeEquals == std::string_view::npos ? "" : TrimBlanks(attribute.substr(attributeEquals + 1));
    if (HeaderNameEquals(name, "Domain")) {
      std::string domain = Foundation::AsciiLower(value.starts_with('.') ? value.substr(1) : value);
      // A Domain that is empty, or just '.', is ignored and the host stays the domain.
      if (domain.empty()) continue;
      const std::string& host = replyUrl.Host();
      // Host a.example.com with domain example.com passes: 13 > 11, the host ends with the domain,
      // and index 1 is '.'. badexample.com fails because index 2 is 'd'. An address literal
      // matches only exactly.
      const bool allowed = host == domain ||
                           (!IsAddressLiteral(host) && host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
      if (!allowed) return std::nullopt;
      cookie.Domain = std::move(domain);
      cookie.IncludeSubdomains = !IsAddressLiteral(host);
    } else if (HeaderNameEquals(name, "Path")) {
      if (value.starts_with('/')) cookie.Path = value;
    } else if (HeaderNameEquals(name, "Secure")) {
      cookie.Secure = true;
    } else if (HeaderNameEquals(name, "HttpOnly")) {
      cookie.HttpOnly = true;
    } else if (HeaderNameEquals(name, "Max-Age")) {
      std::int64_t seconds = 0;
      const auto* valueEnd = value.data() + value.size();
      const auto [stop, error] = std::from_chars(value.data(), valueEnd, seconds);
      if (error == std::errc::result_out_of_range && stop == valueEnd) {
        // For a number too large for int64, a negative one means expired at once and a positive
        // one the latest time.
        maxAge = value.starts_with('-') ? 1 : std::numeric_limits<std::int64_t>::max();
      } else if (!value.empty() && error == std::errc() && stop == valueEnd) {
        maxAge = AddSeconds(now, seconds);
      }
    } else if (HeaderNameEquals(name, "Expires")) {
      const std::string date(value);
      // A date with a NUL byte inside is not passed to the C-string parser; -1 stands for no date.
      const auto parsed = date.find('\0') == std::string::npos ? CurlLibrary::Get().Getdate(date.c_str(), nullptr) : -1;
      if (parsed != -1) expires = parsed <= 0 ? 1 : static_cast<std::int64_t>(parsed);
    }
  }
  // Max-Age wins over Expires whatever their order; with neither, the cookie keeps its default
  // expiry.
  if (maxAge) {
    cookie.Expires = *maxAge;
  } else if (expires) {
    cookie.Expires = *expires;
  }
  if (!cookie.IsWellFormed()) return std::nullopt;
  return cookie;
}

}  // namespace Net
