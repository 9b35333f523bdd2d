#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Foundation
