#pragma once
// A TCP port on 127.0.0.1 that was free a moment ago. A server that can bind
// port 0 itself and report the port should do that instead; this is for
// programs that must be told a port up front.

namespace MelodeckTest {

int FreeLoopbackPort();

}  // namespace MelodeckTest
