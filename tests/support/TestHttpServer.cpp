#include "tests/support/TestHttpServer.h"

#include <chrono>
#include <stdexcept>

#include "tests/support/Eventually.h"

namespace MelodeckTest {

void Gate::Wait() {
  std::unique_lock lock(mutex_);
  // A real-time limit only so that a broken test cannot hang the server; no
  // test waits for it.
  opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
}

void Gate::Open() {
  {
    const std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

TestHttpServer::TestHttpServer() = default;

TestHttpServer::~TestHttpServer() {
  gate_.Open();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TestHttpServer::Start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server cannot bind a loopback port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is only heard once the accept loop runs.
  if (!Eventually([this] { return server_.is_running(); })) throw std::runtime_error("test server never ran");
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace MelodeckTest
