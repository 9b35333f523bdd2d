#pragma once
// Everything the request handlers share. Built by main() before the server
// starts and outlives it; every member is thread-safe on its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music-service/FaultBook.h"
#include "tools/music-service/LibraryJson.h"
#include "tools/music-service/LibraryStore.h"
#include "tools/music-service/RequestLog.h"
#include "tools/music-service/ServiceAccount.h"
#include "tools/music-service/ServiceOptions.h"
#include "tools/music-service/SessionRegistry.h"
#include "tools/music-service/SongFilePool.h"

namespace LocalService {

struct ServiceContext {
  const ServiceOptions& Options;
  // In the order the command line gives them; never empty.
  const std::vector<ServiceAccount>& Accounts;
  SongFilePool& Files;
  SessionRegistry& Sessions;
  FaultBook& Faults;
  RequestLog& Log;
  std::string ControlToken;
  std::uint64_t TokenSecret = 0;  // keys the continuation tokens of this run (per account: LibraryRoutes)
  ArtOrigin Origin;               // "127.0.0.1:PORT", set once the port is bound
};

}  // namespace LocalService
