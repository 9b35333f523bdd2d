#pragma once
// A TCP port on 127.0.0.1 where every connection is refused, for as long as
// this object lives: "the service is down" for certain.
//
// It holds a socket bound to the port and never listening. The kernel answers
// a connection to a bound port with no listener with a reset, and no other
// program (a test running beside this one) can take the port while it is held.
// A port merely found free a moment ago could be taken and answered.

#include <string>

namespace MelodeckTest {

class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort();  // throws std::runtime_error if no port can be bound
  ~RefusingLoopbackPort();
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  int Port() const noexcept { return port_; }
  // "http://127.0.0.1:PORT"
  std::string Url() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace MelodeckTest
