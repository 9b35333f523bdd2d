#pragma once
// A desktop client program (playerctl, gdbus, secret-tool) run by a test
// through the shell, its standard output kept. RunPumping keeps the main
// queue turning while the command runs, for commands whose answer needs the
// program's main thread; the test's thread must be the main thread then.

#include <string>

namespace MelodeckTest {

struct CommandOutput {
  int Status = -1;  // the exit status; -1 when it could not run
  std::string Output;
};

CommandOutput RunCommand(const std::string& command);
CommandOutput RunPumping(const std::string& command);

}  // namespace MelodeckTest
