#pragma once
// Metadata blocks to wrap around MP3 fixtures: ID3v2 at the head, ID3v1 and
// APE at the tail, filled with bytes that look like frame sync on purpose.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace MelodeckTest {

// An ID3v2 tag whose body is `bodyBytes` long; version 4 with a footer when
// `footer` is set, else version 3.
std::vector<std::byte> Id3v2Tag(std::size_t bodyBytes, bool footer);
// A 128-byte ID3v1 tag.
std::vector<std::byte> Id3v1Tag();
// An APE tag with header, one item of `itemBytes` and footer.
std::vector<std::byte> ApeTag(std::size_t itemBytes);

// Concatenates byte blocks.
std::vector<std::byte> Join(std::initializer_list<std::vector<std::byte>> parts);

}  // namespace MelodeckTest
