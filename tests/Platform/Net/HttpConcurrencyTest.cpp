// Many threads share one client and one cookie store while another thread
// replaces and reads the store: no data race, no lost request, and every
// request sees whole cookie sets only.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpException.h"
#include "tests/support/TestHttpServer.h"

namespace Net {
namespace {

TEST(HttpConcurrency, SharedClientAndStore) {
  MelodeckTest::TestHttpServer server;
  server.Server().Get("/cookie", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Set-Cookie", "n" + request.get_param_value("n") + "=1; Path=/");
    response.set_content(request.get_header_value("Cookie"), "text/plain");
  });
  server.Server().new_task_queue = [] { return new httplib::ThreadPool(8); };
  server.Start();

  HttpClient client;
  auto store = std::make_shared<CookieStore>();
  const std::vector<Cookie> pair = {Cookie{"a", "1", "127.0.0.1", false, "/", false, false, 0},
                                    Cookie{"b", "1", "127.0.0.1", false, "/", false, false, 0}};
  store->Replace(pair);

  constexpr int kThreads = 6;
  constexpr int kRequests = 15;
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequests; ++i) {
        HttpRequest request;
        request.Url = server.Url("/cookie?n=" + std::to_string(t * 100 + i));
        request.Cookies = static_cast<CookieMode>((t + i) % 3);
        request.CookieJar = store;
        try {
          const auto reply = client.Send(request);
          // A send-only request sees the pair whole or not at all.
          if (request.Cookies == CookieMode::SendOnly && reply.Body.find("a=1") != std::string::npos &&
              reply.Body.find("b=1") == std::string::npos) {
            ++failures;
          }
        } catch (const HttpException&) {
          ++failures;
        }
        ++done;
      }
    });
  }
  std::thread replacer([&] {
    while (!stop) {
      store->Replace(pair);
      EXPECT_GE(store->Count(), 2u);
      store->CookieHeaderFor(server.Url("/"));
    }
  });
  for (auto& thread : threads) thread.join();
  stop = true;
  replacer.join();
  EXPECT_EQ(done.load(), kThreads * kRequests);
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace Net
