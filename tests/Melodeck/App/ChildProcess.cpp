/*
 * Runs a separate program for a test and watches it from outside. The child's environment is the
 * test's own, with named variables replaced or removed, and both its output streams go to one
 * truncated log file. The log is re-read in full on each poll by LogText, LogLines and WaitForLog.
 * Wait reaps the child and clears pid_, so the destructor only kills a child that is never reaped.
 */
#include "tests/Melodeck/App/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollStep = 20ms;

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, const Environment& environment, std::filesystem::path log)
    : log_(std::move(log)) {
  // The current environment is copied into a map, so an override replaces an existing entry
  // instead of adding a duplicate name.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment) {
    // An empty value removes the variable, which is how a test hides DISPLAY from the child.
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> envTexts;
  for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp and args point into envTexts and argv, which must stay alive until posix_spawn has
  // returned.
  for (auto& text : envTexts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (auto& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The log is opened as the child's stdout (mode 0600, emptied), and stderr is then made a copy
  // of that same descriptor, so both streams land in one file in the order they are written.
  posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  // posix_spawn does not search PATH, so argv[0] must be a path to the program.
  const int failed = posix_spawn(&pid_, args[0], &files, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    // pid_ stays -1 on failure, so the destructor does nothing for a child that never started.
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0]);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string ChildProcess::LogText() const {
  std::ifstream file(log_);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::string> ChildProcess::LogLines() const {
  std::vector<std::string> lines;
  std::istringstream text(LogText());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool ChildProcess::WaitForLog(std::string_view text, std::chrono::seconds limit) const {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (LogText().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    siginfo_t ended{};
    // With WNOWAIT, waitid sees that the child has exited without reaping it, so a later Wait
    // still gets the status; the log is read once more because the child may have written the text
    // just before it exited.
    if (pid_ > 0 && waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == pid_) {
      return LogText().find(text) != std::string::npos;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::seconds limit) {
  if (pid_ <= 0) return -1;
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs; on timeout pid_ is kept, so the
  // destructor will still kill the child.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal N reports 128 + N; SIGKILL (9), for example, gives 137.
  return 128 + WTERMSIG(status);
}

// EPERM from the null signal means the process exists but belongs to another user.
bool ProcessExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace MelodeckTest
