#include "Melodeck/Core/ServiceAddress.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Melodeck {
namespace {

class ServiceAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv(ServiceAddress::kEnvironmentVariable);
    ServiceAddress::SetBaseUrl(std::nullopt);
  }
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
  for (const char* bad : {"", "127.0.0.1:8642", "ftp://127.0.0.1", "http://", "http://:80", "http://music.example.com",
                          "http://10.0.0.2:8642", "http://127.0.0.1.evil.example", "https://user:pw@host.example",
                          "https://host.example:0", "https://host.example:65536", "https://host.example:80x",
                          "https://host.example/a b", "https://host.example/?q=1", "https://host.example#frag",
                          "https://[::1", "https://[nothex]/", "https://ho st.example", "https://host.example:",
                          "http://[::ffff:127.0.0.1]:8642", "http://localhost.:8642"}) {
    EXPECT_THROW(ServiceAddress::Parse(bad), std::invalid_argument) << bad;
  }
}

TEST_F(ServiceAddressTest, SwitchBeatsEnvironmentBeatsDefault) {
  EXPECT_EQ(ServiceAddress::BaseUrl(), ServiceAddress::kDefaultBaseUrl);
  EXPECT_EQ(ServiceAddress::Host(), "127.0.0.1");
  setenv(ServiceAddress::kEnvironmentVariable, "https://env.example/", 1);
  EXPECT_EQ(ServiceAddress::BaseUrl(), "https://env.example");
  ServiceAddress::SetBaseUrl("http://localhost:9999");
  EXPECT_EQ(ServiceAddress::BaseUrl(), "http://localhost:9999");
  EXPECT_EQ(ServiceAddress::Host(), "localhost");
  EXPECT_THROW(ServiceAddress::SetBaseUrl("http://remote.example"), std::invalid_argument);
  EXPECT_EQ(ServiceAddress::BaseUrl(), "http://localhost:9999") << "a rejected address changes nothing";
  ServiceAddress::SetBaseUrl(std::nullopt);
  EXPECT_EQ(ServiceAddress::Host(), "env.example");
}

TEST_F(ServiceAddressTest, AnUnusableEnvironmentSettingIsAClearError) {
  setenv(ServiceAddress::kEnvironmentVariable, "http://remote.example", 1);
  try {
    ServiceAddress::BaseUrl();
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("MELODECK_SERVICE_URL"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace Melodeck
