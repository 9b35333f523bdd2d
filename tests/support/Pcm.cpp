#include "tests/support/Pcm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/Mpg123Decoder.h"
#include "tests/support/Mp3Packets.h"

namespace MelodeckTest {

std::vector<float> DecodeMp3Directly(const std::vector<std::byte>& mp3) {
  AudioToolbox::Mpg123Decoder decoder(AudioToolbox::AudioOutput::SampleRate);
  std::vector<float> pcm;
  for (const auto& packet : ParseMp3Packets(mp3).Packets) {
    decoder.Decode(packet, [&](std::span<const float> stereo) {
      pcm.insert(pcm.end(), stereo.begin(), stereo.end());
      return true;
    });
  }
  return pcm;
}

std::vector<float> ReadFloatWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 12;  // past "RIFF", the size and "WAVE"
  while (at + 8 <= bytes.size()) {
    std::uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      std::vector<float> pcm(std::min<std::size_t>(size, bytes.size() - at - 8) / sizeof(float));
      // An empty vector's data() may be null, which memcpy must not get.
      if (!pcm.empty()) std::memcpy(pcm.data(), bytes.data() + at + 8, pcm.size() * sizeof(float));
      return pcm;
    }
    at += 8 + size;
  }
  throw std::runtime_error("no data chunk in " + path.string());
}

}  // namespace MelodeckTest
