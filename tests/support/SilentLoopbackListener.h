#pragma once
// A TCP port on 127.0.0.1 that takes connections and never answers them, for
// as long as this object lives: a stand-in for a proxy or a peer that a test
// expects nobody to reach. Connections wait, unanswered, in the kernel's
// queue until Connections() takes them in and counts them.

#include <string>

namespace MelodeckTest {

class SilentLoopbackListener {
 public:
  SilentLoopbackListener();  // throws std::runtime_error if no port can be had
  ~SilentLoopbackListener();
  SilentLoopbackListener(const SilentLoopbackListener&) = delete;
  SilentLoopbackListener& operator=(const SilentLoopbackListener&) = delete;

  int Port() const noexcept { return port_; }
  // "http://127.0.0.1:PORT"
  std::string Url() const;
  // The connections made to the port so far (each is closed once counted).
  int Connections();

 private:
  int fd_ = -1;
  int port_ = 0;
  int counted_ = 0;
};

}  // namespace MelodeckTest
