/*
 * Listens on a kernel-chosen loopback port with a non-blocking socket and never reads from or
 * writes to any connection. Connections() empties the kernel's accept queue, closing each
 * connection it takes and adding it to a running total, so the count never decreases across calls.
 */
#include "tests/support/SilentLoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace MelodeckTest {

SilentLoopbackListener::SilentLoopbackListener()
    : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
  if (fd_ < 0) throw std::runtime_error("socket() failed");
  // The zeroed address leaves the port at 0, so bind picks a free port, and getsockname reports
  // which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 64) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd_);
    throw std::runtime_error("cannot listen on a loopback port");
  }
  port_ = ntohs(address.sin_port);
}

SilentLoopbackListener::~SilentLoopbackListener() { close(fd_); }

std::string SilentLoopbackListener::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

int SilentLoopbackListener::Connections() {
  // The loop ends at the first failed accept, whatever its cause, and returns the total counted so
  // far.
  for (int peer; (peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    close(peer);
    ++counted_;
  }
  return counted_;
}

}  // namespace MelodeckTest
