/*
 * Table tests for reading reply headers: Content-Range text into ContentRange, Content-Length and
 * Content-Range looked up in an HttpResponseHead's header list, and Set-Cookie lines into Cookie
 * records for a given request URL and time. Each row pairs an input with its expected optional
 * result, where nullopt means the header is refused. The Set-Cookie table fixes `now` so that
 * Max-Age expiries can be checked as now plus the given seconds.
 */
#include <gtest/gtest.h>

#include "tests/Platform/Net/CookiePrinter.h"

#include "Platform/Net/ContentRange.h"
#include "Platform/Net/HttpResponseHead.h"
#include "Platform/Net/SetCookieHeader.h"
#include "Platform/Net/Url.h"

namespace Net {
namespace {

TEST(ContentRange, ParseTable) {
  struct Case {
    std::string header;
    std::optional<ContentRange> expected;
  };
  const Case cases[] = {
      {"bytes 0-99/1000", ContentRange{true, 0, 99, 1000}},
      {"bytes 500-999/1000", ContentRange{true, 500, 999, 1000}},
      {"  BYTES 5-5/*", ContentRange{true, 5, 5, std::nullopt}},
      {"bytes */1000", ContentRange{false, -1, -1, 1000}},
      {"bytes 10-5/1000", std::nullopt},    // last before first
      {"bytes 0-1000/1000", std::nullopt},  // past the end
      {"bytes -1-5/10", std::nullopt},
      {"bytes 0-5", std::nullopt},
      {"bytes */*", std::nullopt},
      {"items 0-5/10", std::nullopt},
      {"bytes 0-99999999999999999999/*", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentRange::Parse(c.header), c.expected) << c.header;
}

TEST(ResponseHead, ContentLengthAndRange) {
  HttpResponseHead head;
  // Header names match in any case, so both lower-case and mixed-case names are found.
  head.Headers = {{"content-length", "1234"}, {"Content-Range", "bytes 100-1333/2000"}};
  EXPECT_EQ(head.ContentLength(), 1234);
  ASSERT_TRUE(head.ContentRange());
  EXPECT_EQ(head.ContentRange()->First, 100);
  // A length with trailing junk is refused as a whole, and with no Content-Range header the range
  // is empty.
  head.Headers = {{"Content-Length", "12x"}};
  EXPECT_FALSE(head.ContentLength());
  EXPECT_FALSE(head.ContentRange());
}

TEST(SetCookie, ParseTable) {
  const auto reply = Url::TryParse("https://www.service.test/account/signin");
  ASSERT_TRUE(reply);
  const std::int64_t now = 1'700'000'000;
  struct Case {
    std::string header;
    std::optional<Cookie> expected;
  };
  auto cookie = [](std::string name, std::string value, std::string domain, bool subdomains, std::string path,
                   bool secure, bool httpOnly, std::int64_t expires) {
    return Cookie{std::move(name), std::move(value), std::move(domain), subdomains, std::move(path),
                  secure, httpOnly, expires};
  };
  // Without Path the cookie takes the request path's directory (`/account` from
  // `/account/signin`), and a relative Path is ignored the same way. A Domain attribute is
  // lower-cased, loses its leading dot and turns on subdomains, even when it names the host
  // itself. Max-Age wins over Expires whatever their order; zero or negative Max-Age becomes 1, a
  // moment already past; an unreadable Expires leaves the expiry at 0.
  const Case cases[] = {
      {"sid=abc", cookie("sid", "abc", "www.service.test", false, "/account", false, false, 0)},
      {" sid = a b ; Path=/; Secure; HttpOnly", cookie("sid", "a b", "www.service.test", false, "/", true, true, 0)},
      {"sid=1; Domain=.Service.Test", cookie("sid", "1", "service.test", true, "/account", false, false, 0)},
      {"sid=1; domain=www.service.test", cookie("sid", "1", "www.service.test", true, "/account", false, false, 0)},
      {"sid=1; Max-Age=60", cookie("sid", "1", "www.service.test", false, "/account", false, false, now + 60)},
      {"sid=1; Max-Age=0", cookie("sid", "1", "www.service.test", false, "/account", false, false, 1)},
      {"sid=1; Max-Age=-99999999999999999999", cookie("sid", "1", "www.service.test", false, "/account", false, false, 1)},
      {"sid=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT",
       cookie("sid", "1", "www.service.test", false, "/account", false, false, 1623233894)},
      {"sid=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT; Max-Age=10",
       cookie("sid", "1", "www.service.test", false, "/account", false, false, now + 10)},
      {"sid=1; Expires=garbage; Path=relative", cookie("sid", "1", "www.service.test", false, "/account", false, false, 0)},
      {"empty=", cookie("empty", "", "www.service.test", false, "/account", false, false, 0)},
      {"sid=1; Domain=other.test", std::nullopt},      // not the host's domain
      {"sid=1; Domain=vice.test", std::nullopt},       // a suffix but not a parent domain
      {"noequals", std::nullopt},
      {"=value", std::nullopt},
      {"a\tb=1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSetCookie(c.header, *reply, now), c.expected) << c.header;
}

TEST(SetCookie, ReplyCookiesKeepTheirOrder) {
  HttpResponseHead head;
  head.Url = "http://127.0.0.1:9/token";
  // Set-Cookie headers are collected in header order whatever the case of their name; `bad` has no
  // `=`, so it is skipped.
  head.Headers = {{"Set-Cookie", "b=2"}, {"X-Other", "1"}, {"set-cookie", "a=1; Path=/"}, {"Set-Cookie", "bad"}};
  const auto cookies = head.ReplyCookies();
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0].ToString(), "b=2");
  EXPECT_EQ(cookies[1].ToString(), "a=1");
  // With no Domain attribute, the cookie's domain is the host of the reply's URL.
  EXPECT_EQ(cookies[1].Domain, "127.0.0.1");
}

}  // namespace
}  // namespace Net
