#pragma once
// Writes a short stereo MP3 of generated tones (a four-note arpeggio whose
// pitch depends on `variant`), encoded with libmp3lame at 128 kbit/s, 44.1 kHz,
// constant bit rate, no tag frames. The same arguments give the same bytes.
//
// The file appears whole or not at all: it is written under a temporary name
// in the same folder and renamed, so services started side by side on one data
// folder never read a half-written song. Throws std::runtime_error.

#include <cstdint>
#include <filesystem>

namespace LocalService {

void EncodeToneMp3(const std::filesystem::path& target, std::uint32_t variant, double seconds);

}  // namespace LocalService
