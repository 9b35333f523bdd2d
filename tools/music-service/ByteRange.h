#pragma once
// The Range header of a song-bytes request, resolved against the file's size.
//
// One range is served: "bytes=N-", "bytes=N-M" and the suffix form "bytes=-N".
// A header that is not of these forms, or that asks for several ranges, is
// ignored and the whole file is sent with 200, as HTTP allows. A range that
// starts at or past the end cannot be satisfied (416).

#include <cstdint>
#include <string_view>

namespace LocalService {

struct ByteRange {
  enum class Extent { WholeFile, Part, Unsatisfiable };
  Extent Kind = Extent::WholeFile;
  std::uint64_t First = 0;  // first byte sent (Part)
  std::uint64_t Last = 0;   // last byte sent, inclusive (Part)

  std::uint64_t Length() const noexcept { return Last - First + 1; }
};

// `header` is the Range header's value ("" when the request has none).
ByteRange ResolveByteRange(std::string_view header, std::uint64_t fileSize) noexcept;

}  // namespace LocalService
