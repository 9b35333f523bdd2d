/*
 * RunCommand collects a shell command's whole standard output through popen, along with its exit
 * status. RunPumping runs the same call on a worker thread while the calling thread pumps the main
 * queue until the result is ready.
 */
#include "tests/support/CommandOutput.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "tests/support/MainQueue.h"

namespace MelodeckTest {

CommandOutput RunCommand(const std::string& command) {
  CommandOutput result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, got);
  const int status = pclose(pipe);
  // -1 when the command was ended by a signal or pclose failed.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CommandOutput RunPumping(const std::string& command) {
  std::future<CommandOutput> running = std::async(std::launch::async, [command] { return RunCommand(command); });
  // Pumps for at most 60 seconds; if the command is still running after that, get() blocks until
  // it ends.
  PumpUntil([&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(60));
  return running.get();
}

}  // namespace MelodeckTest
