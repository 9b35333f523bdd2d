#include <gtest/gtest.h>

#include "Melodeck/Screens/ArtFetchAddress.h"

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
    SCOPED_TRACE(c.address);
    const auto fetched = ArtFetchAddress(c.address);
    if (c.fetched) {
      ASSERT_TRUE(fetched);
      EXPECT_EQ(*fetched, c.fetched);
    } else {
      EXPECT_FALSE(fetched);
    }
  }
}

}  // namespace
}  // namespace Melodeck
