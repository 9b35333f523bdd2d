/*
 * Turns MP3 bytes and float WAV files into interleaved 32-bit float samples at the output's rate,
 * for comparing what was played with a reference decode. DecodeMp3Directly splits the file with
 * ParseMp3Packets and runs each packet through the player's own Mpg123Decoder. The gapless and
 * whole-file decoders share one libmpg123 feed-mode routine that differs only in its flags.
 * ReadFloatWav walks the RIFF chunks to the data chunk and copies its bytes out as floats.
 */
#include "tests/support/Pcm.h"

#include <mpg123.h>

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
    // The callback returns true for every block, and samples are appended in decode order.
    decoder.Decode(packet, [&](std::span<const float> stereo) {
      pcm.insert(pcm.end(), stereo.begin(), stereo.end());
      return true;
    });
  }
  return pcm;
}

namespace {

// The whole file through libmpg123 on its own, fed at once. In gapless mode
// the declared delay and padding are left out and mono comes out on both
// channels; otherwise every decoded frame is kept.
std::vector<float> DecodeWithLibmpg123(const std::vector<std::byte>& mp3, bool gapless) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (!handle) throw std::runtime_error("libmpg123: no decoder handle");
  if (gapless) {
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO, 0);
  } else {
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  }
  // Clearing every format and then allowing just one makes libmpg123 emit only stereo 32-bit float
  // at the output's rate, so the output buffer can be read as floats.
  mpg123_format_none(handle);
  mpg123_format(handle, AudioToolbox::AudioOutput::SampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(handle);
  std::vector<float> pcm;
  std::vector<unsigned char> out(1 << 16);
  std::size_t done = 0;
  // The whole file goes in with this first call; later calls pass no input and only drain what
  // libmpg123 still holds.
  int status = mpg123_decode(handle, reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size(), out.data(),
                             out.size(), &done);
  while (true) {
    const auto* samples = reinterpret_cast<const float*>(out.data());
    // `done` counts bytes, so 8192 bytes become 2048 floats, which is 1024 stereo frames.
    pcm.insert(pcm.end(), samples, samples + done / sizeof(float));
    // The samples of a call are kept before its status is checked, so the last drain is not lost;
    // any other status, such as the feed running dry or an error, ends the loop.
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
    status = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
  }
  mpg123_delete(handle);
  if (pcm.empty()) throw std::runtime_error("no audio in the MP3");
  return pcm;
}

}  // namespace

std::vector<float> DecodeMp3Gapless(const std::vector<std::byte>& mp3) { return DecodeWithLibmpg123(mp3, true); }

std::vector<float> DecodeMp3WholeFile(const std::vector<std::byte>& mp3) { return DecodeWithLibmpg123(mp3, false); }

std::vector<float> ReadFloatWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 12;  // past "RIFF", the size and "WAVE"
  while (at + 8 <= bytes.size()) {
    std::uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // The declared size is clamped to the bytes actually present. A data chunk declaring 4000
      // bytes with 1000 left after its header gives 250 floats, and a tail shorter than one float
      // is dropped.
      std::vector<float> pcm(std::min<std::size_t>(size, bytes.size() - at - 8) / sizeof(float));
      // An empty vector's data() may be null, which memcpy must not get.
      if (!pcm.empty()) std::memcpy(pcm.data(), bytes.data() + at + 8, pcm.size() * sizeof(float));
      return pcm;
    }
    // Steps over a chunk that is not "data": its 8-byte header plus its declared size.
    at += 8 + size;
  }
  throw std::runtime_error("no data chunk in " + path.string());
}

}  // namespace MelodeckTest
