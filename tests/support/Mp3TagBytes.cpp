#include "tests/support/Mp3TagBytes.h"

#include <cstdint>
#include <cstring>

namespace MelodeckTest {
namespace {

// Filler that contains MPEG frame headers, so a parser that does not skip the
// tag finds "frames" in it.
void FillWithFakeFrames(std::byte* out, std::size_t size) {
  static constexpr std::uint8_t pattern[] = {0xFF, 0xFB, 0x90, 0x00, 0x11, 0x22, 0x33, 0x44};
  for (std::size_t i = 0; i < size; ++i) out[i] = std::byte(pattern[i % sizeof pattern]);
}

// resize and copy rather than a range insert: GCC 12 at -O3 warns falsely of
// an overflow on a range insert into an empty vector.
void Append(std::vector<std::byte>& out, const char* text, std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + size);
  std::memcpy(out.data() + start, text, size);
}

void AppendLE32(std::vector<std::byte>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(std::byte((value >> (8 * i)) & 0xFF));
}

void AppendApeBlock(std::vector<std::byte>& out, std::uint32_t tagSize, bool header) {
  Append(out, "APETAGEX", 8);
  AppendLE32(out, 2000);
  AppendLE32(out, tagSize);
  AppendLE32(out, 1);
  AppendLE32(out, (1u << 31) | (header ? (1u << 29) : 0));
  out.insert(out.end(), 8, std::byte{0});
}

}  // namespace

std::vector<std::byte> Id3v2Tag(std::size_t bodyBytes, bool footer) {
  std::vector<std::byte> tag;
  Append(tag, "ID3", 3);
  tag.push_back(std::byte(footer ? 4 : 3));
  tag.push_back(std::byte{0});
  tag.push_back(std::byte(footer ? 0x10 : 0x00));
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(std::byte((bodyBytes >> shift) & 0x7F));
  const std::size_t start = tag.size();
  tag.resize(start + bodyBytes);
  FillWithFakeFrames(tag.data() + start, bodyBytes);
  if (footer) {
    const std::vector<std::byte> headerRest(tag.begin() + 3, tag.begin() + 10);
    Append(tag, "3DI", 3);
    tag.insert(tag.end(), headerRest.begin(), headerRest.end());
  }
  return tag;
}

std::vector<std::byte> Id3v1Tag() {
  std::vector<std::byte> tag(128);
  FillWithFakeFrames(tag.data(), tag.size());
  std::memcpy(tag.data(), "TAG", 3);
  return tag;
}

std::vector<std::byte> ApeTag(std::size_t itemBytes) {
  const auto tagSize = std::uint32_t(itemBytes + 32);  // items and footer
  std::vector<std::byte> tag;
  AppendApeBlock(tag, tagSize, true);
  const std::size_t start = tag.size();
  tag.resize(start + itemBytes);
  FillWithFakeFrames(tag.data() + start, itemBytes);
  AppendApeBlock(tag, tagSize, false);
  return tag;
}

std::vector<std::byte> Join(std::initializer_list<std::vector<std::byte>> parts) {
  std::vector<std::byte> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace MelodeckTest
