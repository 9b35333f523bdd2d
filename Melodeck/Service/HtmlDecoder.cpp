/*
 * Decodes HTML references with a state machine fed one UTF-16 unit at a time. Feed copies plain
 * text and collects each reference from its '&' into reference_, passing numeric ones to
 * FeedNumeric. Finish flushes an unfinished reference, and WriteBackDigits turns an abandoned
 * reference's digits back into text.
 */
#include "Melodeck/Service/HtmlDecoder.h"

#include <limits>

#include "Melodeck/Service/HtmlEntityTable.h"
#include "Platform/Foundation/AsciiText.h"

namespace Melodeck {
namespace {

// Numbers saturate at this cap, so the 32-bit number_ cannot overflow.
constexpr std::int32_t kNumberCap = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLargestCodeUnit = 0xFFFF;

bool IsDecimalDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

void AppendDecimal(std::u16string& out, std::int32_t number) {
  for (const char digit : std::to_string(number)) out.push_back(static_cast<char16_t>(digit));
}

}  // namespace

std::u16string HtmlDecoder::Decode(std::u16string_view text) {
  HtmlDecoder decoder;
  decoder.output_.reserve(text.size());
  for (const char16_t c : text) decoder.Feed(c);
  decoder.Finish();
  return std::move(decoder.output_);
}

void HtmlDecoder::StartReference() {
  reference_.assign(1, u'&');
  state_ = State::Ampersand;
}

void HtmlDecoder::WriteBackDigits() {
  if (capped_) {
    reference_ += numeric_;
  } else if (hasDigits_) {
    // Unfinished digits are rewritten from number_, so "&#007" at the end gives "&#7".
    AppendDecimal(reference_, number_);
  }
  numeric_.clear();
  hasDigits_ = false;
  capped_ = false;
}

void HtmlDecoder::Feed(char16_t c) {
  if (state_ == State::Text) {
    if (c == u'&') {
      StartReference();
    } else {
      output_.push_back(c);
    }
    return;
  }
  // A new '&' ends whatever reference was being read, unfinished.
  if (c == u'&') {
    WriteBackDigits();
    output_ += reference_;
    StartReference();
    return;
  }
  switch (state_) {
    case State::Ampersand:
      // "&;" is no reference and is written through as read.
      if (c == u';') {
        output_ += reference_;
        output_.push_back(c);
        state_ = State::Text;
        return;
      }
      number_ = 0;
      hex_ = false;
      state_ = c == u'#' ? State::Numeric : State::Named;
      reference_.push_back(c);
      return;
    case State::Named:
      reference_.push_back(c);
      if (c == u';') {
        const auto name = std::u16string_view(reference_).substr(1, reference_.size() - 2);
        if (const auto character = HtmlEntityTable::Find(name)) {
          output_.push_back(*character);
        } else {
          output_ += reference_;
        }
        state_ = State::Text;
      }
      return;
    case State::Numeric:
      FeedNumeric(c);
      return;
    case State::Text:
      return;
  }
}

void HtmlDecoder::FeedNumeric(char16_t c) {
  if (c == u';') {
    if (capped_) {
      output_ += reference_;
      output_ += numeric_;
      output_.push_back(c);
    } else if (number_ <= kLargestCodeUnit) {
      // "&#;" has no digits and gives U+0000, as a reference to 0 does.
      output_.push_back(static_cast<char16_t>(number_));
    } else {
      // A code above one 16-bit unit is written back in decimal: "&#x1F600;" gives "&#128512;".
      output_ += u"&#";
      AppendDecimal(output_, number_);
      output_.push_back(c);
    }
    numeric_.clear();
    hasDigits_ = false;
    capped_ = false;
    state_ = State::Text;
    return;
  }
  const int hexValue = Foundation::HexDigitValue(c);
  if ((hex_ && hexValue >= 0) || IsDecimalDigit(c)) {
    const std::int64_t base = hex_ ? 16 : 10;
    const std::int64_t grown = number_ * base + (hex_ ? hexValue : c - u'0');
    // number_ stays below the cap, so grown fits easily in 64 bits. Once it reaches 2147483647,
    // capped_ stays set and the digits are kept as read.
    capped_ = capped_ || grown >= kNumberCap;
    number_ = capped_ ? kNumberCap : static_cast<std::int32_t>(grown);
    hasDigits_ = true;
    numeric_.push_back(c);
  } else if (number_ == 0 && (c == u'x' || c == u'X')) {
    hex_ = true;
    numeric_.push_back(c);
  } else {
    // Not a numeric reference after all: read on as a name, which no name
    // in the table matches.
    WriteBackDigits();
    reference_.push_back(c);
    state_ = State::Named;
  }
}

void HtmlDecoder::Finish() {
  // Anything left in reference_ is an unfinished reference, written back with its digits as
  // WriteBackDigits renders them.
  if (state_ == State::Text) return;
  WriteBackDigits();
  output_ += reference_;
}

}  // namespace Melodeck
