#pragma once
// The HTTP server of the stand-in service on 127.0.0.1: routes, the request
// log, and the worker threads (a pool large enough that stalled replies do
// not starve the others).
//
// Bind() once, then Serve() on one thread; Stop() from any other thread makes
// Serve() return once the workers have finished (call FaultBook::Shutdown
// first, so stalled replies end).

#include <httplib.h>

#include "tools/music-service/ServiceContext.h"

namespace LocalService {

class MusicServer {
 public:
  explicit MusicServer(ServiceContext& context);

  // Listens on 127.0.0.1:port (0: a free port) and returns the port. Throws
  // std::runtime_error when the port cannot be had.
  int Bind(int port);
  void Serve();
  void Stop();

 private:
  void RecordArrival(const httplib::Request& request);
  void RecordReply(const httplib::Request& request, const httplib::Response& response);

  ServiceContext& context_;
  httplib::Server server_;
};

}  // namespace LocalService
