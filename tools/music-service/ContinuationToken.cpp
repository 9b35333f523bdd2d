/*
 * Writes and reads listing continuation tokens of the form 'c', then five lowercase hex numbers
 * separated by 'x': start state, since, next index, page and a check value. The two signed fields
 * travel as their 32-bit unsigned form, so negative states survive the round trip. CheckValue
 * hashes the four fields together with the secret, so decoding with a different secret, or
 * decoding changed fields, fails the comparison.
 */
#include "tools/music-service/ContinuationToken.h"

#include <array>
#include <charconv>

#include "tools/music-service/StableHash.h"

namespace LocalService {
namespace {

constexpr char Prefix = 'c';
constexpr char Separator = 'x';  // not a hexadecimal digit

std::uint32_t CheckValue(const ListingCursor& cursor, std::uint64_t secret) {
  // A hash over the fields and the secret (each as 8 bytes, lowest first):
  // enough to catch tampering and stale tokens.
  const std::array<std::uint64_t, 5> words{static_cast<std::uint32_t>(cursor.StartState),
                                           static_cast<std::uint32_t>(cursor.Since), cursor.NextIndex, cursor.Page,
                                           secret};
  std::uint64_t hash = StableHashStart;
  for (std::uint64_t word : words) {
    char bytes[8];
    // Splits each word into 8 bytes, lowest first, and chains them through StableHash, carrying
    // the hash from one word to the next.
    for (int byte = 0; byte < 8; ++byte) bytes[byte] = static_cast<char>((word >> (byte * 8)) & 0xFF);
    hash = StableHash(std::string_view(bytes, sizeof bytes), hash);
  }
  // Folds the 64-bit hash to 32 bits so that it fits one hex field of at most 8 digits.
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

void AppendHex(std::string& out, std::uint32_t value) {
  // Nine bytes cover the 8 hex digits of any uint32; to_chars writes lowercase digits with no
  // leading zeros, so 255 becomes "ff".
  char buffer[9];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string EncodeContinuation(const ListingCursor& cursor, std::uint64_t secret) {
  // The cursor {5, 0, 40, 2} gives "c5x0x28x2x" followed by its check value.
  std::string token(1, Prefix);
  AppendHex(token, static_cast<std::uint32_t>(cursor.StartState));
  token.push_back(Separator);
  AppendHex(token, static_cast<std::uint32_t>(cursor.Since));
  token.push_back(Separator);
  AppendHex(token, cursor.NextIndex);
  token.push_back(Separator);
  AppendHex(token, cursor.Page);
  token.push_back(Separator);
  AppendHex(token, CheckValue(cursor, secret));
  return token;
}

std::optional<ListingCursor> DecodeContinuation(std::string_view token, std::uint64_t secret) {
  // Anything longer than 64 characters is refused before parsing.
  if (token.size() < 2 || token.size() > 64 || token.front() != Prefix) return std::nullopt;
  token.remove_prefix(1);
  std::array<std::uint32_t, 5> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The first four fields end at the next 'x', and the fifth runs to the end of the token.
    const std::size_t end = i + 1 < fields.size() ? token.find(Separator) : token.size();
    // An empty field, or one longer than the 8 digits a uint32 can need, is refused.
    if (end == std::string_view::npos || end == 0 || end > 8) return std::nullopt;
    const auto result = std::from_chars(token.data(), token.data() + end, fields[i], 16);
    // Every character up to the separator must be a hex digit.
    if (result.ec != std::errc() || result.ptr != token.data() + end) return std::nullopt;
    token.remove_prefix(i + 1 < fields.size() ? end + 1 : end);
  }
  ListingCursor cursor{static_cast<std::int32_t>(fields[0]), static_cast<std::int32_t>(fields[1]), fields[2],
                       fields[3]};
  // A token is accepted only if its check value matches and it names page 2 or later.
  if (CheckValue(cursor, secret) != fields[4] || cursor.Page < 2) return std::nullopt;
  return cursor;
}

}  // namespace LocalService
