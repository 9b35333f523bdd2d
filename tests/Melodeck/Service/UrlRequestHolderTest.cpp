// UrlRequestHolder: a GET request for a checked address and an empty buffer.

#include "Melodeck/Service/UrlRequestHolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Platform/Net/UrlRedaction.h"

namespace Melodeck {
namespace {

TEST(UrlRequestHolderTest, ValidAddressGivesItsGetRequest) {
  const UrlRequestHolder holder("http://127.0.0.1:8642/art/1?size=2");
  EXPECT_EQ(holder.Request.Method, Net::HttpMethod::Get);
  EXPECT_EQ(holder.Request.Url, "http://127.0.0.1:8642/art/1?size=2");
  EXPECT_TRUE(holder.Request.Body.empty());
  EXPECT_TRUE(holder.Data.empty());
}

TEST(UrlRequestHolderTest, InvalidAddressErrorHidesItsQuery) {
  for (const std::string address : {"not an address?token=secret", "/relative/path?token=secret",
                                    "http://user:secret@host name/?token=secret"}) {
    try {
      const UrlRequestHolder holder(address);
      ADD_FAILURE() << "accepted " << address;
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
      EXPECT_NE(message.find(Net::RedactUrl(address)), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace Melodeck
