#pragma once
// Metadata blocks that surround MPEG audio in a file and must be skipped:
// ID3v2 at the head (or between chained streams), ID3v1 and APE at the tail.

#include <cstdint>
#include <optional>
#include <span>

namespace AudioToolbox {

struct MpegContainerTags {
  // What lies at the start of some bytes.
  enum class Kind { None, NeedMoreBytes, Tag };
  struct Match {
    Kind What = Kind::None;
    std::uint64_t Bytes = 0;  // the whole tag's length, when What is Tag
  };

  static constexpr std::size_t Id3v2HeaderBytes = 10;
  static constexpr std::size_t Id3v1Bytes = 128;
  static constexpr std::size_t ApeHeaderBytes = 32;

  // An ID3v2 tag: "ID3", version, revision, flags, four syncsafe size bytes,
  // then the size's bytes and, with the footer flag, ten more.
  static Match Id3v2(std::span<const std::uint8_t> bytes) noexcept;
  // A 128-byte ID3v1 tag ("TAG"). Only meaningful where a frame was expected.
  static Match Id3v1(std::span<const std::uint8_t> bytes) noexcept;
  // An APE tag header or footer ("APETAGEX"). From a header the whole tag is
  // skipped; from a footer only the footer (its items were already passed).
  static Match Ape(std::span<const std::uint8_t> bytes) noexcept;
};

}  // namespace AudioToolbox
