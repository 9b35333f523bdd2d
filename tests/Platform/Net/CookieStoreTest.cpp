/*
 * Tests CookieStore. Replace swaps in a whole new list and drops expired entries; on a malformed
 * cookie it changes nothing. CookiesFor and CookieHeaderFor pick a URL's cookies by scheme, host
 * and path, and the store's contents must survive a CookieFile save and load. Jar holds five
 * cookies that each differ in one rule, and SortedJar gives them in the order All returns.
 */
#include "Platform/Net/CookieStore.h"

#include <gtest/gtest.h>

#include "tests/Platform/Net/CookiePrinter.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "Platform/Net/CookieFile.h"
#include "tests/support/TempAppRoot.h"

namespace Net {
namespace {

constexpr std::int64_t kFuture = 4102444800;  // 2100-01-01
constexpr std::int64_t kPast = 1000000000;    // 2001-09-09

std::vector<Cookie> Jar() {
  return {
      Cookie{"host", "1", "www.service.test", false, "/", false, false, 0},
      Cookie{"domain", "2", "service.test", true, "/", false, false, kFuture},
      Cookie{"deep", "3", "www.service.test", false, "/library/pages", false, false, 0},
      Cookie{"secure", "4", "www.service.test", false, "/", true, true, 0},
      Cookie{"local", "5", "127.0.0.1", false, "/", true, false, 0},
  };
}

// Jar() in the store's order: by domain, path and name.
std::vector<Cookie> SortedJar() {
  auto jar = Jar();
  std::sort(jar.begin(), jar.end(), [](const Cookie& a, const Cookie& b) {
    return std::tie(a.Domain, a.Path, a.Name) < std::tie(b.Domain, b.Path, b.Name);
  });
  return jar;
}

std::vector<std::string> Names(const std::vector<Cookie>& cookies) {
  std::vector<std::string> names;
  for (const auto& cookie : cookies) names.push_back(cookie.Name);
  return names;
}

TEST(CookieStore, ReplaceThenQuery) {
  CookieStore store;
  EXPECT_EQ(store.Count(), 0u);
  store.Replace(Jar());
  EXPECT_EQ(store.Count(), 5u);

  struct Case {
    std::string url;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"http://www.service.test/", {"host", "domain"}},  // plain http: no secure cookie
      {"https://www.service.test/", {"host", "secure", "domain"}},  // longer domains first
      {"https://www.service.test/library/pages/2", {"deep", "host", "secure", "domain"}},  // longer paths first
      {"https://www.service.test/library/pagesX", {"host", "secure", "domain"}},
      {"https://other.service.test/", {"domain"}},
      {"https://service.test/", {"domain"}},
      {"https://notservice.test/", {}},
      {"http://127.0.0.1:8642/x", {"local"}},  // loopback counts as secure
      {"not an address", {}},
  };
  for (const auto& c : cases) {
    auto names = Names(store.CookiesFor(c.url));
    auto expected = c.names;
    EXPECT_EQ(names, expected) << c.url;
  }
  // The header joins name=value pairs with "; " in the order CookiesFor gives.
  EXPECT_EQ(store.CookieHeaderFor("https://www.service.test/library/pages"), "deep=3; host=1; secure=4; domain=2");
  EXPECT_EQ(store.CookieHeaderFor("https://nowhere.test/"), "");
}

TEST(CookieStore, ReplaceIsWholeAndDropsExpired) {
  CookieStore store;
  store.Replace(Jar());
  // The first jar is gone entirely, and the kPast cookie is dropped as expired rather than stored.
  store.Replace(std::vector<Cookie>{Cookie{"only", "1", "a.test", false, "/", false, false, 0},
                                    Cookie{"old", "2", "a.test", false, "/", false, false, kPast}});
  EXPECT_EQ(Names(store.All()), std::vector<std::string>{"only"});
  store.Clear();
  EXPECT_EQ(store.Count(), 0u);
}

TEST(CookieStore, MalformedCookieLeavesStoreUnchanged) {
  CookieStore store;
  store.Replace(Jar());
  std::vector<Cookie> bad = Jar();
  bad.push_back(Cookie{"bad\tname", "1", "a.test", false, "/", false, false, 0});
  // A tab in one name fails the whole list with std::invalid_argument, and the five earlier
  // cookies stay as they were.
  EXPECT_THROW(store.Replace(bad), std::invalid_argument);
  EXPECT_EQ(store.All(), SortedJar());
}

TEST(CookieStore, SessionCookiesSurviveTheFile) {
  MelodeckTest::TempAppRoot root;
  const auto path = CookieFile::PathFor(root.Path(), "listener");
  CookieStore saved;
  saved.Replace(Jar());
  CookieFile::Save(path, saved.All());

  CookieStore loaded;
  loaded.Replace(CookieFile::Load(path).value());
  EXPECT_EQ(loaded.All(), SortedJar());
  // Session cookies (expiry 0) come back from the file; "deep" is left out by its path and "local"
  // by its domain.
  EXPECT_EQ(loaded.CookieHeaderFor("https://www.service.test/"), "host=1; secure=4; domain=2");
}

TEST(CookieStore, BadFileLeavesStoreAsItWas) {
  MelodeckTest::TempAppRoot root;
  const auto path = root.Path() / "cookies_x";
  std::vector<Cookie> jar = Jar();
  CookieFile::Save(path, jar);
  {
    // Damage the last line only: the good lines before it must not load.
    std::FILE* file = std::fopen(path.c_str(), "a");
    std::fputs("garbage line\n", file);
    std::fclose(file);
  }
  CookieStore store;
  store.Replace(std::vector<Cookie>{Cookie{"before", "1", "a.test", false, "/", false, false, 0}});
  try {
    // Load throws before Replace is called, so the store must still hold only "before"; the catch
    // lets the test go on to check that.
    store.Replace(CookieFile::Load(path).value());
  } catch (const CookieFileError&) {
  }
  EXPECT_EQ(Names(store.All()), std::vector<std::string>{"before"});
}

}  // namespace
}  // namespace Net
