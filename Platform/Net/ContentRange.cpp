/*
 * Parses a Content-Range header in three steps: the unit "bytes " in any letter case, a split at
 * the first '/' into range and complete length, then either "*" or FIRST-LAST checked against that
 * length.
 */
#include "Platform/Net/ContentRange.h"

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Foundation/WholeNumber.h"

namespace Net {
namespace {

std::optional<std::int64_t> ParseNumber(std::string_view text) {
  if (text.starts_with('-')) return std::nullopt;
  return Foundation::WholeNumber<std::int64_t>(text);
}

}  // namespace

std::optional<ContentRange> ContentRange::Parse(std::string_view header) {
  header = Foundation::TrimBlanks(header);
  constexpr std::string_view kUnit = "bytes ";
  if (header.size() < kUnit.size()) return std::nullopt;
  // Only the five letters are compared with bit 0x20 set; the space is checked apart, since OR-ing
  // 0x20 would also let a NUL byte pass as a space.
  for (std::size_t i = 0; i + 1 < kUnit.size(); ++i) {
    if ((static_cast<unsigned char>(header[i]) | 0x20) != static_cast<unsigned char>(kUnit[i])) return std::nullopt;
  }
  if (header[kUnit.size() - 1] != ' ') return std::nullopt;
  header = Foundation::TrimBlanks(header.substr(kUnit.size()));

  const auto slash = header.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto range = header.substr(0, slash);
  const auto complete = header.substr(slash + 1);

  ContentRange result;
  if (complete != "*") {
    result.CompleteLength = ParseNumber(complete);
    if (!result.CompleteLength) return std::nullopt;
  }
  if (range == "*") {
    if (!result.CompleteLength) return std::nullopt;
    return result;
  }
  const auto dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = ParseNumber(range.substr(0, dash));
  const auto last = ParseNumber(range.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  // LAST is zero-based, so "bytes 0-99/100" passes while "bytes 0-100/100" fails.
  if (result.CompleteLength && *last >= *result.CompleteLength) return std::nullopt;
  result.Satisfied = true;
  result.First = *first;
  result.Last = *last;
  return result;
}

}  // namespace Net
