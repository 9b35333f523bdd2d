#pragma once
// Collects every log line written while it lives, for tests that check what
// was (or was not) logged. One at a time per process.

#include <string>
#include <string_view>
#include <vector>

namespace MelodeckTest {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Whether any line so far contains `text`.
  bool Contains(std::string_view text) const;
};

}  // namespace MelodeckTest
