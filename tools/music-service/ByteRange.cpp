/*
 * Turns one Range header value into a ByteRange for a file of the given size. Anything that is not
 * a single "bytes=" range gives the default WholeFile. Start positions at or past the end, and
 * zero-length suffixes, give Unsatisfiable.
 */
#include "tools/music-service/ByteRange.h"

#include "tools/music-service/DecimalNumber.h"

namespace LocalService {
namespace {

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

ByteRange ResolveByteRange(std::string_view header, std::uint64_t fileSize) noexcept {
  constexpr std::string_view Unit = "bytes=";
  header = Trim(header);
  // "bytes=" with nothing after it, or any other unit, is ignored and the whole file is sent.
  if (header.size() <= Unit.size() || header.substr(0, Unit.size()) != Unit) return {};
  const std::string_view spec = Trim(header.substr(Unit.size()));
  // Several ranges are not served; the whole file goes out instead.
  if (spec.find(',') != std::string_view::npos) return {};
  const std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return {};
  const std::string_view firstText = Trim(spec.substr(0, dash));
  const std::string_view lastText = Trim(spec.substr(dash + 1));

  ByteRange range;
  range.Kind = ByteRange::Extent::Part;
  if (firstText.empty()) {
    // "bytes=-N": the last N bytes.
    const auto suffix = WholeNumber<std::uint64_t>(lastText);
    if (!suffix) return {};
    if (*suffix == 0 || fileSize == 0) return {ByteRange::Extent::Unsatisfiable, 0, 0};
    // A suffix longer than the file is clamped to the whole file: "bytes=-500" on 300 bytes gives
    // 0 to 299.
    range.First = *suffix >= fileSize ? 0 : fileSize - *suffix;
    range.Last = fileSize - 1;
    return range;
  }
  const auto first = WholeNumber<std::uint64_t>(firstText);
  if (!first) return {};
  // An open or too-large end is clamped to the last byte; "bytes=100-999" on 300 bytes gives 100
  // to 299.
  std::uint64_t last = fileSize == 0 ? 0 : fileSize - 1;
  if (!lastText.empty()) {
    const auto parsedLast = WholeNumber<std::uint64_t>(lastText);
    // An end before the start makes the header malformed, so the whole file is sent rather than a
    // 416.
    if (!parsedLast || *parsedLast < *first) return {};
    if (*parsedLast < last) last = *parsedLast;
  }
  // "bytes=300-" on a 300-byte file is unsatisfiable, and so is any start position on an empty
  // file.
  if (*first >= fileSize) return {ByteRange::Extent::Unsatisfiable, 0, 0};
  range.First = *first;
  range.Last = last;
  return range;
}

}  // namespace LocalService
