#pragma once
// A program run by a test as a process of its own: its standard output and
// error go to one log file; the destructor kills (SIGKILL) and reaps a child
// still running, so a failed check leaves nothing behind.
//
//   ChildProcess app({MELODECK_BINARY, "--service", url}, {{"MELODECK_HOME", root}}, root / "app.log");
//   ASSERT_TRUE(app.WaitForLog("Library page: "));
//   app.Signal(SIGTERM);
//   EXPECT_EQ(app.Wait(), 0);
//
// Waiting is on the child's own pace (it is a separate program), polled
// every 20 ms up to a limit; nothing here is timed. One thread.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MelodeckTest {

class ChildProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Starts `argv[0]` with the test's environment changed by `environment`
  // (an empty value removes the variable). Throws std::runtime_error when it
  // cannot be started.
  ChildProcess(std::vector<std::string> argv, const Environment& environment, std::filesystem::path log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const noexcept { return pid_; }
  bool Running() const noexcept { return pid_ > 0; }
  std::string LogText() const;
  std::vector<std::string> LogLines() const;
  // Whether the log holds `text`, waiting up to `limit` for it while the child runs.
  bool WaitForLog(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(120)) const;

  void Signal(int signal) const;
  // Reaps the child and returns its exit status (128 + N when signal N ended
  // it); -1 when it did not end within `limit` (it is left running).
  int Wait(std::chrono::seconds limit = std::chrono::seconds(60));

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// Whether a process with this id still exists (any owner).
bool ProcessExists(pid_t pid);

}  // namespace MelodeckTest
