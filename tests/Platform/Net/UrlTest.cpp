/*
 * Tests the URL helpers: RedactUrl, which cuts query, fragment and user information from any text;
 * Url::TryParse, which lower-cases scheme and host and fills in the default port and path;
 * Resolve, which applies a reference to a base the way a redirect target is followed; and
 * IsLoopbackHost, which accepts only exact loopback spellings.
 */
#include "Platform/Net/Url.h"

#include <gtest/gtest.h>

#include "Platform/Net/UrlRedaction.h"

namespace Net {
namespace {

TEST(UrlRedaction, DropsQueryFragmentAndUserInformation) {
  struct Case {
    std::string url;
    std::string redacted;
  };
  // Redaction works on text that need not parse: relative and scheme-relative forms are cut at `?`
  // as well. CR and LF each become `?`, so the result stays on one line.
  const Case cases[] = {
      {"http://127.0.0.1:8642/stream/1.mp3?token=secret", "http://127.0.0.1:8642/stream/1.mp3"},
      {"https://host/path#frag", "https://host/path"},
      {"https://user:pw@host/p?q", "https://host/p"},
      {"https://host?only=query", "https://host"},
      {"//cdn.example/art.png?sig=1", "//cdn.example/art.png"},
      {"/relative/path?x=1", "/relative/path"},
      {"not a url at all", "not a url at all"},
      {"http://host/a\r\nInjected: yes", "http://host/a??Injected: yes"},
      {"http://host/a@b/c", "http://host/a@b/c"},  // an @ in the path is not user information
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactUrl(c.url), c.redacted) << c.url;
}

TEST(Url, ParsesAndNormalises) {
  // Port 80 comes from the scheme, since the text gives none.
  const auto url = Url::TryParse("HTTP://Example.COM/a/b?c=d#e");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->Scheme(), "http");
  EXPECT_EQ(url->Host(), "example.com");
  EXPECT_EQ(url->Port(), 80);
  EXPECT_EQ(url->Path(), "/a/b");
  EXPECT_FALSE(url->IsHttps());

  const auto secure = Url::TryParse("https://host:8443");
  ASSERT_TRUE(secure);
  EXPECT_EQ(secure->Port(), 8443);
  EXPECT_EQ(secure->Path(), "/");
  EXPECT_TRUE(secure->IsHttps());

  const auto other = Url::TryParse("ftp://host/file");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->IsHttpOrHttps());

  // A raw space or newline makes the parse fail; Resolve instead escapes a space, as its last row
  // shows.
  for (const char* bad : {"", "/relative", "http://", "http://host/a b", "no scheme", "http://host/\n"}) {
    EXPECT_FALSE(Url::TryParse(bad)) << bad;
  }
}

TEST(Url, ResolvesRedirectTargets) {
  const auto base = Url::TryParse("http://127.0.0.1:8000/dir/page?x=1");
  ASSERT_TRUE(base);
  struct Case {
    std::string reference;
    std::string resolved;
  };
  // The base's query is dropped, `../` climbs above `/dir`, and a scheme-relative reference keeps
  // `http` but not port 8000.
  const Case cases[] = {
      {"/root", "http://127.0.0.1:8000/root"},
      {"sibling", "http://127.0.0.1:8000/dir/sibling"},
      {"../up?y=2", "http://127.0.0.1:8000/up?y=2"},
      {"//other.host/p", "http://other.host/p"},
      {"https://secure.host/", "https://secure.host/"},
      {"/with space", "http://127.0.0.1:8000/with%20space"},
  };
  for (const auto& c : cases) {
    const auto resolved = base->Resolve(c.reference);
    ASSERT_TRUE(resolved) << c.reference;
    EXPECT_EQ(resolved->Text(), c.resolved);
  }
  EXPECT_FALSE(base->Resolve(""));
}

TEST(Url, LoopbackHosts) {
  // Any four-part 127 address counts, as does `localhost` in any case and `::1` in any zero-padded
  // spelling, bracketed or not.
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "127.255.255.255", "[::1]", "::1",
                           "0:0:0:0:0:0:0:1", "[0000::0001]"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  // Short or octal IPv4 forms, an IPv4-mapped address, a trailing dot, unbalanced brackets and the
  // unspecified `::` are all refused.
  for (const char* host : {"", "localhost.example", "localhost.", "128.0.0.1", "126.255.255.255", "10.0.0.1", "[::2]",
                           "example.com", "127.0.0.1.nip.io", "127.1", "0177.0.0.1", "::ffff:127.0.0.1", "[::1",
                           "::1]", "[]", "::"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

}  // namespace
}  // namespace Net
