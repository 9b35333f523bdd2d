// music-service: a local stand-in for the remote music-library service.
// See README.md beside this file.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PasswordFile.h"
#include "tools/music-service/DemoLibrary.h"
#include "tools/music-service/LibraryFile.h"
#include "tools/music-service/MusicServer.h"
#include "tools/music-service/Secrets.h"
#include "tools/music-service/ServiceOptions.h"

namespace {

using namespace LocalService;

// Uses the account's library file when one is named and otherwise builds a demo library of
// DemoSongs songs; both paths get the shared song-file pool and the song length from the options.
LibraryData LoadLibrary(const AccountOptions& account, const ServiceOptions& options, SongFilePool& files) {
  if (!account.LibraryFile.empty()) return LoadLibraryFile(account.LibraryFile, files, options.SongSeconds);
  return MakeDemoLibrary(account.DemoSongs, files, options.SongSeconds);
}

int Run(const ServiceOptions& options) {
  // Signals are taken by one thread with sigwait; every other thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Blocking before any thread exists matters because threads created later inherit this mask, so
  // SIGTERM and SIGINT reach only the stopper's sigwait below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // With SIGPIPE ignored, writing to a socket a client has closed returns an error instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);

  SongFilePool files(options.DataFolder);
  std::vector<ServiceAccount> accounts;
  for (const auto& account : options.Accounts) {
    accounts.push_back({account.Name, Foundation::ReadPasswordFile(account.PasswordFile),
                        std::make_unique<LibraryStore>(LoadLibrary(account, options, files))});
  }
  SessionRegistry sessions;
  FaultBook faults;
  for (const auto& fault : options.Faults) faults.Add(fault);
  RequestLog log;
  // The last member starts empty; its HostAndPort is filled in once binding has chosen the port.
  ServiceContext context{options, accounts, files, sessions, faults, log, RandomHex(16), RandomWord(), {}};

  MusicServer server(context);
  // Bind returns the port actually in use, and the origin and the stdout lines report that value.
  const int port = server.Bind(options.Port);
  context.Origin.HostAndPort = "127.0.0.1:" + std::to_string(port);
  // These two stdout lines carry the port and the control token; endl flushes them so a launching
  // process can read them at once.
  std::cout << "port " << port << "\ncontrol-token " << context.ControlToken << std::endl;
  for (const auto& account : accounts) {
    // Read runs the callback over the library data and passes back its result, here the song
    // count.
    const std::size_t songCount = account.Library->Read([](const LibraryData& data) { return data.Songs.size(); });
    Foundation::Log("music-service: serving ", songCount, " songs for ", account.Name, " on http://",
                    context.Origin.HostAndPort, " (data in ", files.DataFolder().string(), ")");
  }

  // Once a stop signal arrives, the faults are shut down and the server stopped, which makes Serve
  // return on the main thread.
  std::thread stopper([&] {
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    faults.Shutdown();
    server.Stop();
  });
  server.Serve();
  // Serve() also returns when listening fails; wake the stopper in that case.
  faults.Shutdown();
  // The signal is blocked, so a stopper still waiting takes this SIGTERM in sigwait and finishes,
  // letting join return.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  Foundation::Log("music-service: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ServiceOptions options;
  try {
    // argv + 1 skips the program name.
    options = ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::cerr << "music-service: " << error.what() << "\n\n" << UsageText();
    // Exit status 2 means bad arguments, 1 means a failure while running, and 0 means help was
    // shown or the service stopped normally.
    return 2;
  }
  if (options.Help) {
    std::cout << UsageText();
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::cerr << "music-service: " << error.what() << "\n";
    return 1;
  }
}
