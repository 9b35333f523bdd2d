/*
 * Recognizes ID3v2, ID3v1 and APE tags at the start of a byte span and reports each tag's full
 * length so that a reader can skip it. Every check starts with Prefix, so a span too short to
 * decide yields NeedMoreBytes rather than None, and header fields are read only once enough bytes
 * are present.
 */
#include "Platform/AudioToolbox/MpegContainerTags.h"

#include <algorithm>
#include <cstring>

namespace AudioToolbox {
namespace {

using Match = MpegContainerTags::Match;
using Kind = MpegContainerTags::Kind;

// Whether `bytes` starts with `magic`, or could once more bytes arrive.
Kind Prefix(std::span<const std::uint8_t> bytes, const char* magic, std::size_t needed) noexcept {
  const std::size_t magicLength = std::strlen(magic);
  // Only the bytes at hand are compared: "ID" against "ID3" matches and yields NeedMoreBytes,
  // while "IX" yields None at once.
  const std::size_t compared = std::min(bytes.size(), magicLength);
  if (std::memcmp(bytes.data(), magic, compared) != 0) return Kind::None;
  return bytes.size() < needed ? Kind::NeedMoreBytes : Kind::Tag;
}

}  // namespace

Match MpegContainerTags::Id3v2(std::span<const std::uint8_t> bytes) noexcept {
  const Kind prefix = Prefix(bytes, "ID3", Id3v2HeaderBytes);
  if (prefix != Kind::Tag) return {prefix};
  const std::uint8_t version = bytes[3], revision = bytes[4], flags = bytes[5];
  if (version == 0xFF || revision == 0xFF) return {};
  std::uint64_t size = 0;
  // Each of the four bytes gives seven bits, most significant first: 00 00 02 01 gives (2 << 7) |
  // 1 = 257, so the tag spans 10 + 257 = 267 bytes.
  for (std::size_t i = 6; i < 10; ++i) {
    if (bytes[i] & 0x80) return {};  // not syncsafe: not a tag header
    size = (size << 7) | bytes[i];
  }
  const bool hasFooter = version >= 4 && (flags & 0x10);
  return {Kind::Tag, Id3v2HeaderBytes + size + (hasFooter ? 10 : 0)};
}

Match MpegContainerTags::Id3v1(std::span<const std::uint8_t> bytes) noexcept {
  const Kind prefix = Prefix(bytes, "TAG", 3);
  if (prefix != Kind::Tag) return {prefix};
  return {Kind::Tag, Id3v1Bytes};
}

Match MpegContainerTags::Ape(std::span<const std::uint8_t> bytes) noexcept {
  const Kind prefix = Prefix(bytes, "APETAGEX", ApeHeaderBytes);
  if (prefix != Kind::Tag) return {prefix};
  auto le32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
           (std::uint32_t(bytes[at + 3]) << 24);
  };
  const std::uint32_t itemsAndFooter = le32(12);
  const std::uint32_t flags = le32(20);
  const bool isHeader = flags & (1u << 29);
  // A footer skips just its own 32 bytes; a header adds the size field read at offset 12.
  if (!isHeader) return {Kind::Tag, ApeHeaderBytes};
  return {Kind::Tag, ApeHeaderBytes + std::uint64_t(itemsAndFooter)};
}

}  // namespace AudioToolbox
