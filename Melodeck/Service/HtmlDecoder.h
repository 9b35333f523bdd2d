#pragma once
// Decoding of HTML character references in a text: named ones (the HTML 4.01
// set, exact case), decimal (&#65;) and hexadecimal (&#x41;) ones.
//
// What is not a complete reference is written back: a name not in the table
// as read, an unfinished numeric reference with its digits in decimal (so
// "&#x41" gives "&#65"), a code above 65535 as a decimal reference. A number
// stops growing at 2^31 - 1; a reference that reaches it is written back
// exactly as read. Numeric references give one 16-bit unit each, so a
// surrogate pair of references gives its character and a lone surrogate
// U+FFFD once the result is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace Melodeck {

class HtmlDecoder {
 public:
  // `text` with its references decoded. Thread-safe (no shared state).
  static std::u16string Decode(std::u16string_view text);

 private:
  enum class State {
    Text,       // plain text
    Ampersand,  // just after '&'
    Named,      // inside a named reference
    Numeric,    // inside a numeric reference, after "&#"
  };

  HtmlDecoder() = default;
  void Feed(char16_t c);
  void FeedNumeric(char16_t c);
  void Finish();
  // Moves the digits of a numeric reference into reference_ (in decimal or,
  // once capped, as read) when the reference ends unfinished or turns out
  // not to be numeric.
  void WriteBackDigits();
  void StartReference();

  std::u16string output_;
  State state_ = State::Text;
  std::u16string reference_;  // the reference read so far, from its '&'
  std::u16string numeric_;    // what a numeric reference read after "&#"
  std::int32_t number_ = 0;
  bool hex_ = false;
  bool hasDigits_ = false;
  bool capped_ = false;
};

}  // namespace Melodeck
