#include "Platform/Foundation/JsonTape.h"

namespace Foundation {
namespace {

// What the index and the tape of `text` can cost at most, in bytes. Every
// value and member name stands after a comma, a colon or an opening bracket
// (or first): each costs the index four bytes and the tape up to sixteen (a
// number takes two entries), a string five more bytes of length and end beside
// its decoded bytes; each bracket costs four and eight. Bytes inside strings
// are counted as if they were punctuation, so this never counts too little.
std::size_t MostParsedCost(std::string_view text) noexcept {
  // Counted in blocks so that each count fits 32 bits and the loop is
  // vectorised.
  constexpr std::size_t kBlock = std::size_t{1} << 24;
  std::size_t separators = 0, opening = 0, closing = 0;
  for (std::size_t start = 0; start < text.size(); start += kBlock) {
    const std::string_view block = text.substr(start, kBlock);
    std::uint32_t blockSeparators = 0, blockOpening = 0, blockClosing = 0;
    for (const char c : block) {
      blockSeparators += (c == ',') | (c == ':');
      blockOpening += (c == '[') | (c == '{');
      blockClosing += (c == ']') | (c == '}');
    }
    separators += blockSeparators;
    opening += blockOpening;
    closing += blockClosing;
  }
  const std::size_t values = separators + opening + 1;
  const std::size_t index = 4 * (separators + opening + closing + values);
  const std::size_t tape = 8 * (opening + closing + 2 * values + 2);
  return index + tape + 5 * values;
}

}  // namespace

bool JsonTape::Parse(std::string_view text, std::size_t maxDepth) {
  root_ = simdjson::dom::element();
  if (text.empty() || MostParsedCost(text) / kMaxCostPerByte > text.size()) return false;
  if (parser_.allocate(text.size(), maxDepth) != simdjson::SUCCESS) return false;
  // Parsed from a padded copy: the parser reads a few bytes past the text's end.
  const simdjson::simdjson_result<simdjson::dom::element> parsed = parser_.parse(text.data(), text.size(), true);
  if (parsed.error() != simdjson::SUCCESS) {
    // What it holds goes at once: the caller reads the text anew.
    parser_ = simdjson::dom::parser();
    return false;
  }
  root_ = parsed.value_unsafe();
  return true;
}

}  // namespace Foundation
