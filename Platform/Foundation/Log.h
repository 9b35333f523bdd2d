#pragma once
// Stands in for the platform's console log: whole lines to standard error.
//
// Log("Download failed: ", song, " attempt ", n) writes the pieces, streamed
// with operator<<, as one line. Lines from different threads never interleave.
// Never pass a password, a cookie, a session token or a stream address's query.

#include <sstream>
#include <string_view>

namespace Foundation {

// Writes one complete line (a newline is added) to standard error. Control
// characters in it (a newline, a carriage return, ...) are written escaped as
// \xHH, so a line stays one line whatever outside text it carries. When
// standard error is a pipe nobody reads any more, the line is lost but no
// SIGPIPE ends the process. Thread-safe; never throws.
void WriteLogLine(std::string_view line) noexcept;

// Optional observer of every line as written (escaped), for tests that check
// what was logged.
// Called under the log's own lock; must not log.
using LogObserver = void (*)(std::string_view line);
void SetLogObserver(LogObserver observer) noexcept;

template <typename... Parts>
void Log(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  WriteLogLine(out.view());
}

}  // namespace Foundation
