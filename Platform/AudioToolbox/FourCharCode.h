#pragma once
// Four-character codes, the 32-bit identifiers the audio services use for
// formats, file types and properties ('MPG3', 'redy', ...).

#include <cstdint>
#include <string>

namespace AudioToolbox {

using FourCharCode = std::uint32_t;

// FourCC("redy") == 'redy' as the big-endian packing of the four characters.
consteval FourCharCode FourCC(const char (&code)[5]) {
  return (FourCharCode(std::uint8_t(code[0])) << 24) | (FourCharCode(std::uint8_t(code[1])) << 16) |
         (FourCharCode(std::uint8_t(code[2])) << 8) | FourCharCode(std::uint8_t(code[3]));
}

// The four characters of `code`, for log lines.
inline std::string FourCCText(FourCharCode code) {
  return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

}  // namespace AudioToolbox
