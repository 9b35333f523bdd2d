/*
 * Tests ServiceAddress. Parse either returns the parts of a usable address in a normal form
 * (lower-case scheme and host, trailing slashes dropped) or throws std::invalid_argument. One test
 * checks Parse against the HTTP client's own Net::Url parse, case by case. The last two tests
 * check which source BaseUrl and Host use: a value given to SetBaseUrl first, then the environment
 * variable, then the default. The environment variable and the override are shared by the whole
 * process, so the fixture clears both around every test.
 */
#include "Melodeck/Core/ServiceAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Net/Url.h"

namespace Melodeck {
namespace {

class ServiceAddressTest : public ::testing::Test {
 protected:
  // Clears the environment variable and any SetBaseUrl override; without this, a value left by one
  // test would change the default seen by the next.
  void SetUp() override {
    unsetenv(ServiceAddress::kEnvironmentVariable);
    ServiceAddress::SetBaseUrl(std::nullopt);
  }
  // Reusing SetUp means neither the override nor the variable outlives a test.
  void TearDown() override { SetUp(); }
};

TEST_F(ServiceAddressTest, AcceptsUsableAddressesInNormalForm) {
  struct Case {
    const char* given;
    const char* normal;
    const char* host;
  } cases[] = {
      {"http://127.0.0.1:8642", "http://127.0.0.1:8642", "127.0.0.1"},
      {"HTTP://LocalHost:9000/", "http://localhost:9000", "localhost"},
      {"http://127.9.8.7/api/v2//", "http://127.9.8.7/api/v2", "127.9.8.7"},
      {"http://[::1]:8642", "http://[::1]:8642", "::1"},
      {"http://[0:0:0:0:0:0:0:1]:8642", "http://[0:0:0:0:0:0:0:1]:8642", "0:0:0:0:0:0:0:1"},
      {"https://music.example.com", "https://music.example.com", "music.example.com"},
      {"https://Music.Example.com:443/base", "https://music.example.com:443/base", "music.example.com"},
      {"https://[2001:db8::5]/x", "https://[2001:db8::5]/x", "2001:db8::5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const auto parts = ServiceAddress::Parse(c.given);
    EXPECT_EQ(parts.ToString(), c.normal);
    EXPECT_EQ(parts.host, c.host);
  }
}

TEST_F(ServiceAddressTest, RejectsUnusableAndUnsafeAddresses) {
  // Covers a missing or wrong scheme and an empty host. Also covers plain http to hosts that are
  // not loopback, including a name that only begins with a loopback address, an IPv4-mapped
  // loopback and "localhost." with a trailing dot. The rest are credentials, port 0, a port above
  // 65535, a non-numeric or empty port, spaces, a query, a fragment, and unclosed or non-hex
  // brackets.
  for (const char* bad : {"", "127.0.0.1:8642", "ftp://127.0.0.1", "http://", "http://:80", "http://music.example.com",
                          "http://10.0.0.2:8642", "http://127.0.0.1.evil.example", "https://user:pw@host.example",
                          "https://host.example:0", "https://host.example:65536", "https://host.example:80x",
                          "https://host.example/a b", "https://host.example/?q=1", "https://host.example#frag",
                          "https://[::1", "https://[nothex]/", "https://ho st.example", "https://host.example:",
                          "http://[::ffff:127.0.0.1]:8642", "http://localhost.:8642"}) {
    EXPECT_THROW(ServiceAddress::Parse(bad), std::invalid_argument) << bad;
  }
}

// Equal names, or equal IPv6 addresses however written (the client's parse
// writes them in their shortest form, within brackets).
bool SameHost(std::string clientHost, const std::string& host) {
  // A name is compared exactly; only a bracketed client host is treated as IPv6.
  if (!clientHost.starts_with('[')) return clientHost == host;
  // Drops the first and last characters, so "[::1]" becomes "::1".
  clientHost = clientHost.substr(1, clientHost.size() - 2);
  in6_addr a{};
  in6_addr b{};
  // Both texts must parse as IPv6 (inet_pton returns 1) and their 16 bytes must match, so "::1"
  // and "0:0:0:0:0:0:0:1" count as the same host.
  return inet_pton(AF_INET6, clientHost.c_str(), &a) == 1 && inet_pton(AF_INET6, host.c_str(), &b) == 1 &&
         std::memcmp(&a, &b, sizeof a) == 0;
}

// The service address is checked without the network library (at start-up,
// before anything is loaded); the HTTP client later parses every request's
// address with libcurl. The two must agree: whatever is accepted reaches the
// same scheme, host, port and path through the client's own parse and rule
// (https, or plain http to a loopback host), and whatever the client cannot
// use is rejected. A few forms the client would take are refused on purpose.
TEST_F(ServiceAddressTest, AgreesWithTheHttpClientsOwnParse) {
  // Usable: Parse accepts, and the client reaches the same parts. ClientRejects: both refuse.
  // RefusedOnPurpose: Parse refuses something the client would take.
  enum class Expect { Usable, ClientRejects, RefusedOnPurpose };
  struct Case {
    const char* address;
    Expect expect;
  } cases[] = {
      {"http://127.0.0.1:8642", Expect::Usable},
      {"HTTP://LocalHost:9000/", Expect::Usable},
      {"http://127.9.8.7/api/v2//", Expect::Usable},
      {"http://127.0.0.1:1", Expect::Usable},
      {"http://[::1]:8642", Expect::Usable},
      {"http://[0:0:0:0:0:0:0:1]:8642", Expect::Usable},
      {"https://music.example.com", Expect::Usable},
      {"https://Music.Example.com:443/base", Expect::Usable},
      {"https://[2001:db8::5]/x", Expect::Usable},
      {"https://host-name_1.example:65535/a/b", Expect::Usable},
      {"https://xn--bcher-kva.example/~user/a.b-c", Expect::Usable},
      {"", Expect::ClientRejects},
      {"127.0.0.1:8642", Expect::ClientRejects},
      {"ftp://127.0.0.1", Expect::ClientRejects},
      {"http://", Expect::ClientRejects},
      {"http://:80", Expect::ClientRejects},
      {"http://music.example.com", Expect::ClientRejects},
      {"http://10.0.0.2:8642", Expect::ClientRejects},
      {"http://127.0.0.1.evil.example", Expect::ClientRejects},
      {"http://[::ffff:127.0.0.1]:8642", Expect::ClientRejects},
      {"http://localhost.:8642", Expect::ClientRejects},
      {"https://host.example:65536", Expect::ClientRejects},
      {"https://host.example:80x", Expect::ClientRejects},
      {"https://[::1", Expect::ClientRejects},
      {"https://[nothex]/", Expect::ClientRejects},
      {"https://ho st.example", Expect::ClientRejects},
      {"https://host.example/a b", Expect::ClientRejects},
      {"https://user:pw@host.example", Expect::RefusedOnPurpose},
      {"https://host.example/?q=1", Expect::RefusedOnPurpose},
      {"https://host.example#frag", Expect::RefusedOnPurpose},
      {"https://host.example:0", Expect::RefusedOnPurpose},
      {"https://host.example:", Expect::RefusedOnPurpose},
  };
  // What the client makes of a request address.
  auto clientUse = [](const std::string& address) -> std::optional<Net::Url> {
    auto url = Net::Url::TryParse(address);
    // The client's rule is that the parse succeeds, the scheme is http or https, and plain http
    // goes only to a loopback host.
    if (!url || !url->IsHttpOrHttps() || (!url->IsHttps() && !url->IsLoopback())) return std::nullopt;
    return url;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The client is given a request address (base plus "/library/status"), as it would be in use,
    // rather than the bare base.
    const auto client = clientUse(std::string(c.address) + "/library/status");
    std::optional<ServiceAddress::Parts> parts;
    // A throwing Parse leaves parts empty, so all three outcomes can test the same optional.
    try {
      parts = ServiceAddress::Parse(c.address);
    } catch (const std::invalid_argument&) {
    }
    switch (c.expect) {
      case Expect::Usable: {
        ASSERT_TRUE(parts);
        // The client is fed the normal form, not the raw input, so normalising must never make an
        // address unusable.
        const auto request = clientUse(parts->ToString() + "/library/status");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Scheme(), parts->scheme);
        EXPECT_TRUE(SameHost(request->Host(), parts->host)) << request->Host() << " / " << parts->host;
        EXPECT_EQ(request->Port(), parts->port != 0 ? parts->port : parts->scheme == "https" ? 443 : 80);
        // Because the path has no trailing slash, appending gives "/api/v2/library/status" with no
        // doubled slash.
        EXPECT_EQ(request->Path(), parts->path + "/library/status");
        break;
      }
      case Expect::ClientRejects:
        EXPECT_FALSE(parts);
        EXPECT_FALSE(client);
        break;
      case Expect::RefusedOnPurpose:
        EXPECT_FALSE(parts);
        EXPECT_TRUE(client) << "the client rejects it too: list it with those";
        break;
    }
  }
}

TEST_F(ServiceAddressTest, SwitchBeatsEnvironmentBeatsDefault) {
  // With nothing set, BaseUrl is the default, whose host is 127.0.0.1.
  EXPECT_EQ(ServiceAddress::BaseUrl(), ServiceAddress::kDefaultBaseUrl);
  EXPECT_EQ(ServiceAddress::Host(), "127.0.0.1");
  setenv(ServiceAddress::kEnvironmentVariable, "https://env.example/", 1);
  // A value from the environment is normalised too: its trailing slash is dropped.
  EXPECT_EQ(ServiceAddress::BaseUrl(), "https://env.example");
  ServiceAddress::SetBaseUrl("http://localhost:9999");
  EXPECT_EQ(ServiceAddress::BaseUrl(), "http://localhost:9999");
  EXPECT_EQ(ServiceAddress::Host(), "localhost");
  // SetBaseUrl checks the address before storing it.
  EXPECT_THROW(ServiceAddress::SetBaseUrl("http://remote.example"), std::invalid_argument);
  EXPECT_EQ(ServiceAddress::BaseUrl(), "http://localhost:9999") << "a rejected address changes nothing";
  // Clearing the override falls back to the environment value, not to the default.
  ServiceAddress::SetBaseUrl(std::nullopt);
  EXPECT_EQ(ServiceAddress::Host(), "env.example");
}

TEST_F(ServiceAddressTest, AnUnusableEnvironmentSettingIsAClearError) {
  // Setting the variable does not throw; the error comes only when BaseUrl reads it.
  setenv(ServiceAddress::kEnvironmentVariable, "http://remote.example", 1);
  try {
    ServiceAddress::BaseUrl();
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    // The message must name the variable, so the bad value can be traced to its source.
    EXPECT_NE(std::string(error.what()).find("MELODECK_SERVICE_URL"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace Melodeck
