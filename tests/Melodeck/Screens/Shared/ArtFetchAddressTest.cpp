/*
 * Tests ArtFetchAddress, which maps an album-art address to the address actually fetched or to
 * nullopt, and ArtRedirectAllowed, which decides whether a redirect hop is followed. On the open
 * web, plain http is upgraded to https. The service's own host and port keep their scheme. Other
 * hosts on this machine or its network, non-web schemes and addresses that are not absolute give
 * nothing. The last test checks the verdicts against one worked out from Net::Url's full parse.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Melodeck/Screens/Shared/ArtFetchAddress.h"
#include "Platform/Net/Url.h"

namespace Melodeck {
namespace {

const std::optional<ServiceAddress::Parts> kLocalService = ServiceAddress::Parse("http://127.0.0.1:8642");

TEST(ArtFetchAddress, OnlyTheServiceItselfOrHttpsOffEveryLocalNetworkIsFetched) {
  struct Case {
    const char* address;
    // The exact string expected back, so the cases also pin the scheme rewrite and show that the
    // path and query are kept unchanged.
    const char* fetched;  // nullptr: not fetched
  };
  const Case cases[] = {
      // The open web: plain http goes over https.
      {"http://art.example.test/a1=s640-c", "https://art.example.test/a1=s640-c"},
      {"HTTP://art.example.test/a1=s640-c?x=1", "https://art.example.test/a1=s640-c?x=1"},
      {"http://art.example.test:8080/a1", "https://art.example.test:8080/a1"},
      {"https://art.example.test/a1=s640-c", "https://art.example.test/a1=s640-c"},
      {"https://93.184.216.34/a1", "https://93.184.216.34/a1"},
      {"https://[2001:db8::1]/a1", "https://[2001:db8::1]/a1"},
      // The service's own host and port, in any scheme.
      {"http://127.0.0.1:8642/art/a1=s640-c", "http://127.0.0.1:8642/art/a1=s640-c"},
      {"https://127.0.0.1:8642/art/a1", "https://127.0.0.1:8642/art/a1"},
      // Another program on this machine or its network.
      {"http://127.0.0.1:8643/control/faults?x=s75-c", nullptr},
      {"http://127.0.0.1/a1", nullptr},
      {"http://localhost:8642/art/a1", nullptr},
      {"http://[::1]:8642/art/a1", nullptr},
      {"https://127.0.0.1:443/a1", nullptr},
      {"https://localhost/a1", nullptr},
      {"https://art.localhost/a1", nullptr},
      {"https://10.1.2.3/a1", nullptr},
      {"http://192.168.1.1/a1", nullptr},
      {"https://172.16.0.1/a1", nullptr},
      {"https://172.31.255.255/a1", nullptr},
      {"https://169.254.169.254/latest/meta-data", nullptr},
      {"https://100.64.0.1/a1", nullptr},
      {"https://0.0.0.0/a1", nullptr},
      {"https://[fe80::1]/a1", nullptr},
      {"https://[fd00::1]/a1", nullptr},
      {"https://[::ffff:10.0.0.1]/a1", nullptr},
      {"https://[::]/a1", nullptr},
      // Not web addresses at all.
      {"file:///dev/zero", nullptr},
      {"ftp://art.example.test/a1", nullptr},
      {"//art.example.test/a1=s", nullptr},  // not made absolute yet
      {"art.example.test/a1", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The service origin is passed in, so whether a loopback address is "the service" depends on
    // kLocalService and not on any global setting.
    const auto fetched = ArtFetchAddress(c.address, kLocalService);
    if (c.fetched) {
      ASSERT_TRUE(fetched);
      EXPECT_EQ(*fetched, c.fetched);
    } else {
      EXPECT_FALSE(fetched);
    }
  }
}

// For a remote service, an http address on its host is upgraded like any web address. A loopback
// address is then refused because it is not the service. With a service named localhost, the host
// matches whatever its case and http stays. With no service at all, only https web addresses
// remain.
TEST(ArtFetchAddress, AServiceOnTheWebIsItsOwnOriginAndWithoutOneOnlyTheWebIsLeft) {
  const auto remote = ServiceAddress::Parse("https://music.example.test");
  EXPECT_EQ(ArtFetchAddress("http://music.example.test/art/a=s75-c", remote),
            "https://music.example.test/art/a=s75-c");
  EXPECT_EQ(ArtFetchAddress("http://127.0.0.1:8642/art/a", remote), std::nullopt);
  const auto localByName = ServiceAddress::Parse("http://localhost:9000");
  EXPECT_EQ(ArtFetchAddress("http://LOCALHOST:9000/art/a", localByName), "http://LOCALHOST:9000/art/a");
  EXPECT_EQ(ArtFetchAddress("http://127.0.0.1:8642/art/a", std::nullopt), std::nullopt);
  EXPECT_EQ(ArtFetchAddress("https://art.example.test/a", std::nullopt), "https://art.example.test/a");
}

// A hop is followed when its target stays on the origin that answered, as 8642 to 8642 does, or is
// an https web address. Loopback on another port, private or loopback IP targets and file
// addresses are refused.
TEST(ArtFetchAddress, RedirectsGoToTheOpenWebOrStayWithTheOriginThatAnswered) {
  struct Case {
    const char* from;
    const char* to;
    bool followed;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8642/art/a", "http://127.0.0.1:8642/art/b", true},
      {"http://127.0.0.1:8642/art/a", "https://cdn.example.test/b", true},
      {"https://art.example.test/a", "https://cdn.example.test/b", true},
      {"http://127.0.0.1:8642/art/a", "http://127.0.0.1:8643/control/faults", false},
      {"https://art.example.test/a", "https://10.0.0.1/b", false},
      {"https://art.example.test/a", "https://[::1]/b", false},
      {"https://art.example.test/a", "file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Net::RedirectHop hop;
    hop.From = c.from;
    hop.To = c.to;
    // The status is the same for every case, so the verdicts here differ only by the From and To
    // addresses.
    hop.Status = 302;
    EXPECT_EQ(ArtRedirectAllowed(hop), c.followed);
  }
}

// The plain form is read without the network library's parser: for every
// address, plain or near it, the verdict is the one that parser gives.
TEST(ArtFetchAddress, ThePlainFormAgreesWithTheFullParse) {
  // Plain addresses mixed with near misses: shortened, decimal, hex, octal and zero-padded IPv4
  // forms, ports at and past the limits, bad percent escapes, a space, user info, a non-ASCII
  // host, a missing slash and an extra scheme prefix.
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
    if (url && url->IsHttpOrHttps()) {
      const bool kept = url->IsHttps() || url->IsLoopback();
      const std::string fetched = kept ? std::string(text) : "https" + std::string(text.substr(4));
      if (const auto target = Net::Url::TryParse(fetched)) {
        // The rewritten text is parsed again. It is accepted only as the exact service origin, or
        // as https to a host that IsLocalNetworkHost rejects.
        const bool service = target->Host() == "127.0.0.1" && target->Port() == 8642;
        if (service || (target->IsHttps() && !IsLocalNetworkHost(target->Host()))) expected = fetched;
      }
    }
    EXPECT_EQ(ArtFetchAddress(text, kLocalService), expected);
  }
}

}  // namespace
}  // namespace Melodeck
