// Many threads share one client and one cookie store while another thread
// replaces and reads the store: no data race, no lost request, and every
// request sees whole cookie sets only.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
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

// A service that counts the connections open to it at once: with the
// process's limit at 50, sixty threads asking at once never hold more than
// 50, and each of them gets its reply once another is done.
TEST(HttpConcurrency, ConnectionsPerHostStayWithinTheLimit) {
  constexpr int kLimit = 50;
  constexpr int kThreads = 60;
  struct Counter {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::set<int> OpenPorts;  // the client ports of the connections being served
    std::size_t Peak = 0;
    bool Released = false;
  } counter;
  MelodeckTest::TestHttpServer server;
  server.Server().new_task_queue = [] { return new httplib::ThreadPool(kThreads + 4); };
  server.Server().Get("/held", [&](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(counter.Mutex);
    counter.OpenPorts.insert(request.remote_port);
    counter.Peak = std::max(counter.Peak, counter.OpenPorts.size());
    counter.Changed.notify_all();
    counter.Changed.wait_for(lock, std::chrono::seconds(20), [&] { return counter.Released; });
    counter.OpenPorts.erase(request.remote_port);
    response.set_content("done", "text/plain");
  });
  server.Start();

  HttpClient::SetDefaultConnectionLimit(kLimit);
  HttpClient client;
  std::atomic<int> replies{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      HttpRequest request;
      request.Url = server.Url("/held");
      try {
        if (client.Send(request).Body == "done") ++replies;
      } catch (const HttpException& error) {
        ADD_FAILURE() << error.what();
      }
    });
  }
  {
    std::unique_lock lock(counter.Mutex);
    EXPECT_TRUE(counter.Changed.wait_for(lock, std::chrono::seconds(20),
                                         [&] { return counter.OpenPorts.size() >= std::size_t{kLimit}; }));
  }
  // Time for any request past the limit to arrive, were it let through.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    const std::lock_guard lock(counter.Mutex);
    counter.Released = true;
  }
  counter.Changed.notify_all();
  for (auto& thread : threads) thread.join();
  HttpClient::SetDefaultConnectionLimit(0);

  EXPECT_EQ(replies, kThreads);
  EXPECT_EQ(counter.Peak, std::size_t{kLimit});
}

}  // namespace
}  // namespace Net
