/*
 * Forks a child process that runs one piece of work under an RLIMIT_CPU bound, measures how far
 * its resident-memory peak rose above its level at the start, and sends that byte count to the
 * parent through a pipe. The parent reads the count, reaps the child and turns its exit status or
 * signal into a ChildOutcome. If pipe, fork or waitpid fails, the parent returns the default
 * outcome, with Finished false.
 */
#include "tests/support/BoundedChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace MelodeckTest {
namespace {

// One "Vm...:   N kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      // stoull skips the leading spaces and stops at " kB", so "VmRSS:   1234 kB" gives 1234 *
      // 1024 bytes.
      return std::stoull(line.substr(length + 1)) * 1024;
    }
  }
  // 0 when no line names the field.
  return 0;
}

[[noreturn]] void RunChild(const std::function<void()>& work, int cpuSeconds, int output) {
  // At the soft limit the kernel sends SIGXCPU; one CPU second later the hard limit ends the child
  // with SIGKILL.
  const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);
  // The peak counts from here: the parent's pages the child shares stay out.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const std::size_t start = StatusBytes("VmRSS");
  try {
    work();
  } catch (...) {
    // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent.
    _exit(1);
  }
  const std::size_t peak = StatusBytes("VmHWM");
  const std::size_t growth = peak > start ? peak - start : 0;
  if (write(output, &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth)) _exit(2);
  _exit(0);
}

}  // namespace

ChildOutcome RunInBoundedChild(const std::function<void()>& work, int cpuSeconds) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  // Flushing before fork keeps buffered output from being written once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    RunChild(work, cpuSeconds, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  ChildOutcome outcome;
  std::size_t growth = 0;
  // read blocks until the child writes or exits; because the parent has closed its own write end,
  // the child's exit gives end of file instead of a hang.
  const bool reported = child > 0 && read(pipeEnds[0], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
  close(pipeEnds[0]);
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child) return outcome;
  outcome.Finished = reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.PeakGrowth = growth;
  return outcome;
}

}  // namespace MelodeckTest
