#pragma once
// One line of a reply's head as libcurl hands it to the header callback
// (its line end included), read: a status line, the blank line that ends the
// head, a header field, or a line that gives nothing to keep. Pure; any
// thread.

#include <string_view>

namespace Net {

struct HeaderLine {
  enum class Kind {
    // "HTTP/...": a reply begins (again, after an interim 1xx one).
    Status,
    // The blank line after the fields.
    End,
    // "Name: value".
    Field,
    // An obsolete folded continuation line, or a line without a colon:
    // dropped rather than misread as a field of its own.
    Ignored,
  };
  Kind LineKind = Kind::Ignored;
  // For a field: its name and value, without the blanks around them; views
  // into the line read.
  std::string_view Name;
  std::string_view Value;
};

// `line` read; the CR and LF bytes that end it are not part of it.
HeaderLine ReadHeaderLine(std::string_view line) noexcept;

}  // namespace Net
