/*
 * Checks ArtFetchAddress, which maps an artwork address to the address to fetch, or to none. The
 * first test uses a fixed table: plain http to a host that is not loopback becomes https, with the
 * scheme's case, port, path and query handled as in each row; loopback hosts keep http; other
 * schemes, scheme-relative, bare-host and empty addresses give nothing. The second test compares
 * the function with Net::Url::TryParse over many edge-case addresses.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Melodeck/Screens/ArtFetchAddress.h"
#include "Platform/Net/Url.h"

namespace Melodeck {
namespace {

TEST(ArtFetchAddress, PlainHttpOffLoopbackGoesOverHttpsAndOnlyWebAddressesAreFetched) {
  struct Case {
    const char* address;
    const char* fetched;  // nullptr: not fetched
  };
  const Case cases[] = {
      {"http://art.example.test/a1=s640-c", "https://art.example.test/a1=s640-c"},
      {"HTTP://art.example.test/a1=s640-c?x=1", "https://art.example.test/a1=s640-c?x=1"},
      {"http://art.example.test:8080/a1", "https://art.example.test:8080/a1"},
      {"https://art.example.test/a1=s640-c", "https://art.example.test/a1=s640-c"},
      {"http://127.0.0.1:8642/art/a1=s640-c", "http://127.0.0.1:8642/art/a1=s640-c"},
      {"http://localhost:8642/art/a1", "http://localhost:8642/art/a1"},
      {"http://[::1]:8642/art/a1", "http://[::1]:8642/art/a1"},
      {"file:///dev/zero", nullptr},
      {"ftp://art.example.test/a1", nullptr},
      {"//art.example.test/a1=s", nullptr},  // not made absolute yet
      {"art.example.test/a1", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    // The loop shares one test body, so the trace names the address behind any failure.
    SCOPED_TRACE(c.address);
    const auto fetched = ArtFetchAddress(c.address);
    if (c.fetched) {
      // ASSERT rather than EXPECT, so an empty result ends the case before it is dereferenced.
      ASSERT_TRUE(fetched);
      EXPECT_EQ(*fetched, c.fetched);
    } else {
      EXPECT_FALSE(fetched);
    }
  }
}

// The plain form is read without the network library's parser: for every
// address, plain or near it, the verdict is the one that parser gives.
TEST(ArtFetchAddress, ThePlainFormAgreesWithTheFullParse) {
  const char* addresses[] = {
      "http://127.0.0.1:8642/art/a84e29a7e223d=s75-c", "http://127.0.0.1/a", "http://10.0.0.1:80/a",
      "http://art.example.test/a1=s640-c", "HtTpS://Art.Example.Test:443/a%2Fb", "http://LOCALHOST:8642/a",
      "http://localhost/a", "http://localhost./a", "http://a..b/a", "http://.a/a", "http://a-b.c-d/x_y~z.png",
      "http://127.1/a", "http://2130706433/a", "http://0x7f.0.0.1/a", "http://0177.0.0.1/a", "http://127.0.0.01/a",
      "http://256.0.0.1/a", "http://127.0.0.1.5/a", "http://1.2.3/a", "http://host:65535/a", "http://host:65536/a",
      "http://host:0/a", "http://host:08642/a", "http://host:/a", "http://host/a%zz", "http://host/a%2",
      "http://host/a b", "http://host/a?b=c", "http://host/a#b", "http://user@host/a", "http://host",
      "http://[::1]:8642/a", "http://h\xc3\xa9st/a", "http:/host/a", "xhttp://host/a", "http://host//a/./b/../c",
  };
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    const std::string_view text = address;
    const auto url = Net::Url::TryParse(text);
    std::optional<std::string> expected;
    // Addresses that fail to parse or are not http/https keep expected empty, meaning not fetched.
    if (url && url->IsHttpOrHttps()) {
      expected = url->IsHttps() || url->IsLoopback() ? std::string(text) : "https" + std::string(text.substr(4));
    }
    EXPECT_EQ(ArtFetchAddress(text), expected);
  }
}

}  // namespace
}  // namespace Melodeck
