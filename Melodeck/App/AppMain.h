#pragma once
// The program's start: reads the command line, registers the application
// class MyUIApp and the delegate class AppDelegate, and runs the platform's
// main loop with them.

namespace Melodeck {

class AppMain {
 public:
  AppMain() = delete;

  // Sets the HTTP client's limit of simultaneous connections per host to
  // 50. `--service URL` sets the music service's address. An unusable address
  // (given or from MELODECK_SERVICE_URL), a missing value or an unknown
  // argument is reported in one line on standard error and gives 2.
  // Otherwise runs until the window closes or a stop signal (SIGINT,
  // SIGTERM) arrives and gives 0; an error that ends the main loop (a launch
  // whose app root cannot be prepared) is one line on standard error and 1.
  static int Main(int argc, char** argv);

  // Registers MyUIApp and AppDelegate (with the program's options) under
  // their names.
  static void RegisterClasses();
};

}  // namespace Melodeck
