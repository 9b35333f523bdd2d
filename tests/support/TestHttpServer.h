#pragma once
// A tiny HTTP server on a free loopback port, run on its own thread for the
// length of one test. Handlers are registered on Server() before Start().
//
// Stalling handlers wait on Gate(), which the destructor opens, so a test
// whose client gave up still ends at once.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace MelodeckTest {

class Gate {
 public:
  // Blocks until Open() (or a 20 s safety limit).
  void Wait();
  void Open();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  httplib::Server& Server() noexcept { return server_; }
  Gate& StallGate() noexcept { return gate_; }
  void Start();

  int Port() const noexcept { return port_; }
  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;

 private:
  httplib::Server server_;
  Gate gate_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace MelodeckTest
