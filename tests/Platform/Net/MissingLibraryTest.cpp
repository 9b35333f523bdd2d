// The network library opened at run time, when it cannot be used: this
// suite runs with a folder first on LD_LIBRARY_PATH whose libcurl.so.4 is
// not a library (see tests/support/CMakeLists.txt). Every request and cookie
// store fails with the same HttpException, naming the library and the
// loader's reason, on every call; an HTTP client can still be made, an
// address parse finds nothing, and the checks that need no library work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Net/CookieStore.h"
#include "Platform/Net/CurlLibrary.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpException.h"
#include "Platform/Net/Url.h"

namespace Net {
namespace {

// Run by hand without ctest's environment, the real library loads.
bool LibraryHidden() {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  return path != nullptr && std::string(path).find("broken-network-library") != std::string::npos;
}

template <typename Action>
void ExpectLibraryError(Action action, const char* what) {
  try {
    action();
    ADD_FAILURE() << what << " worked without the library";
  } catch (const HttpException& error) {
    EXPECT_EQ(error.Kind(), HttpErrorKind::Transfer) << what;
    const std::string message = error.what();
    EXPECT_NE(message.find("the network library libcurl.so.4 cannot be used"), std::string::npos) << message;
    // The loader's own reason for the file that is not a library.
    EXPECT_NE(message.find("libcurl.so.4:"), std::string::npos) << message;
  }
}

TEST(NetMissingLibrary, EveryUseFailsWithTheSameClearErrorEveryTime) {
  if (!LibraryHidden()) GTEST_SKIP() << "run through ctest, which hides the library";
  // Made on any thread, even the main one, without the library.
  const HttpClient client;
  HttpRequest request;
  request.Url = "http://127.0.0.1:8642/library/status";
  for (int attempt = 0; attempt < 2; ++attempt) {
    ExpectLibraryError([] { CurlLibrary::Get(); }, "loading");
    ExpectLibraryError([&] { client.Send(request); }, "a request");
    ExpectLibraryError([&] { client.Open(request); }, "a streamed request");
    ExpectLibraryError([] { CookieStore store; }, "a cookie store");
  }
  // No address without the parser, and no throw: its callers ask freely.
  EXPECT_FALSE(Url::TryParse("http://127.0.0.1:8642/"));
  EXPECT_TRUE(IsLoopbackHost("127.0.0.1"));
  EXPECT_FALSE(IsLoopbackHost("music.example.com"));
}

TEST(NetMissingLibrary, ALibraryWithoutTheFunctionsIsRefusedByName) {
  CurlLibrary table;
  std::string error;
  EXPECT_FALSE(CurlLibrary::Load("libc.so.6", table, error));
  EXPECT_EQ(error, "it has no function curl_global_init");
  EXPECT_FALSE(CurlLibrary::Load("libmelodeck-no-such-library.so", table, error));
  EXPECT_NE(error.find("libmelodeck-no-such-library.so"), std::string::npos) << error;
}

}  // namespace
}  // namespace Net
