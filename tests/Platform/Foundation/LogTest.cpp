#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace Foundation {
namespace {

std::vector<std::string> lines;
void Keep(std::string_view line) { lines.emplace_back(line); }

// Outside text in a line (a song title, a request path a service decoded)
// can neither end it nor forge the next one.
TEST(Log, ControlCharactersAreWrittenEscapedSoALineStaysOne) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"Download of Artist - Title", "Download of Artist - Title"},
      {"Download of Evil\nDownload done: forged", "Download of Evil\\x0aDownload done: forged"},
      {"GET /x\r\nmusic-service: POST /admin", "GET /x\\x0d\\x0amusic-service: POST /admin"},
      {std::string("nul\0tab\tdel\x7f", 12), "nul\\x00tab\\x09del\\x7f"},
      {"caf\xc3\xa9 stays UTF-8", "caf\xc3\xa9 stays UTF-8"},
  };
  SetLogObserver(&Keep);
  for (const Case& c : cases) Log("", c.text);
  SetLogObserver(nullptr);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].written);
}

// Standard error read by a pipe whose reader has gone (`./run 2>&1 | tee`
// after Ctrl-C): the lines are lost, but logging must not end the process
// with SIGPIPE while it stops and writes its settings.
TEST(Log, AClosedPipeOnStandardErrorDoesNotEndTheProcess) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    close(ends[0]);
    dup2(ends[1], STDERR_FILENO);
    Log("lost line ", 1);
    Log("lost line ", 2);
    sigset_t pending;
    sigpending(&pending);
    _exit(sigismember(&pending, SIGPIPE) ? 3 : 0);
  }
  close(ends[0]);
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no SIGPIPE is left pending";
}

}  // namespace
}  // namespace Foundation
