// One line of a reply's head, as the transfer reads each line libcurl hands
// it. Any bytes as a line: a status line is one that starts "HTTP/", the end
// of the head is a line of nothing but its line end, and a field's name and
// value are pieces of the line without blanks around them (the name without
// a colon) that read back the same once written as a header line. And a
// field made from the input ("Name: value", as a server writes one, with or
// without blanks around the value) reads back as it was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/HeaderLine.h"

namespace {

using Net::HeaderLine;
using Net::ReadHeaderLine;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

void RequireReadsAs(const std::string& line, std::string_view name, std::string_view value) {
  const HeaderLine read = ReadHeaderLine(line);
  Require(read.LineKind == HeaderLine::Kind::Field && read.Name == name && read.Value == value);
}

void CheckAnyLine(std::string_view input) {
  const HeaderLine read = ReadHeaderLine(input);
  Require((read.LineKind == HeaderLine::Kind::Status) == input.starts_with("HTTP/"));
  const bool onlyLineEnd = input.find_first_not_of("\r\n") == std::string_view::npos;
  Require((read.LineKind == HeaderLine::Kind::End) == onlyLineEnd);
  if (read.LineKind != HeaderLine::Kind::Field) {
    Require(read.Name.empty() && read.Value.empty());
    return;
  }
  Require(Within(read.Name, input) && Within(read.Value, input));
  Require(read.Name.find(':') == std::string_view::npos);
  Require(Foundation::TrimBlanks(read.Name) == read.Name && Foundation::TrimBlanks(read.Value) == read.Value);
  // A line break left inside the value before its trailing blanks stays in
  // it; a written line's own end would then be read as part of it.
  if (read.Value.empty() || !IsLineEnd(read.Value.back())) {
    RequireReadsAs(std::string(read.Name) + ": " + std::string(read.Value) + "\r\n", read.Name, read.Value);
  }
}

void CheckWrittenField(std::string_view input) {
  std::size_t nameEnd = 0;
  while (nameEnd < input.size() && IsNameChar(input[nameEnd])) ++nameEnd;
  const std::string_view name = input.substr(0, nameEnd);
  if (name.empty()) return;
  std::string written;
  for (const char c : input.substr(nameEnd)) {
    if (!IsLineEnd(c)) written += c;
  }
  const std::string value(Foundation::TrimBlanks(written));
  const std::string field(name);
  RequireReadsAs(field + ": " + value + "\r\n", name, value);
  RequireReadsAs(field + ":" + value + "\n", name, value);
  RequireReadsAs(field + " \t: \t" + value + " \t\r\n", name, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckAnyLine(input);
  CheckWrittenField(input);
  return 0;
}
