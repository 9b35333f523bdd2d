#pragma once
// The service's request handlers, grouped by the site part they serve.
// Each Add... registers its paths on the server; the handlers run on the
// server's worker threads and share only the context.

#include <httplib.h>

#include "tools/music-service/ServiceContext.h"

namespace LocalService {

void AddSignInRoutes(httplib::Server& server, ServiceContext& context);
void AddLibraryRoutes(httplib::Server& server, ServiceContext& context);
void AddStreamRoutes(httplib::Server& server, ServiceContext& context);
void AddControlRoutes(httplib::Server& server, ServiceContext& context);

}  // namespace LocalService
