/*
 * Sorts one raw header-callback line into a status line, the end of the head, a name/value field,
 * or an ignored line, after trimming its line end.
 */
#include "Platform/Net/HeaderLine.h"

#include "Platform/Foundation/AsciiText.h"

namespace Net {

HeaderLine ReadHeaderLine(std::string_view line) noexcept {
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  HeaderLine read;
  if (line.starts_with("HTTP/")) {
    read.LineKind = HeaderLine::Kind::Status;
    return read;
  }
  if (line.empty()) {
    read.LineKind = HeaderLine::Kind::End;
    return read;
  }
  // Tested after the status and blank checks: a leading blank marks a folded continuation, which
  // stays Ignored.
  if (line.front() == ' ' || line.front() == '\t') return read;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return read;
  read.LineKind = HeaderLine::Kind::Field;
  read.Name = Foundation::TrimBlanks(line.substr(0, colon));
  read.Value = Foundation::TrimBlanks(line.substr(colon + 1));
  return read;
}

}  // namespace Net
