#pragma once
// What an MP3 should sound like and what a WAV recording holds, as the
// output's 32-bit float stereo samples, for tests that compare what was
// played with a direct decode.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace MelodeckTest {

// Decodes `mp3` packet by packet with the output's decoder, at the output's
// rate. Throws std::runtime_error when it holds no audio.
std::vector<float> DecodeMp3Directly(const std::vector<std::byte>& mp3);

// Decodes the whole file with libmpg123 on its own, in its gapless mode: the
// encoder's delay and padding that the file's information frame declares,
// and the decoder's delay, are left out. Mono comes out on both channels;
// for files at the output's rate.
std::vector<float> DecodeMp3Gapless(const std::vector<std::byte>& mp3);

// Decodes the whole file with libmpg123 on its own, every frame it decodes to
// (nothing trimmed); for stereo files at the output's rate. Throws
// std::runtime_error when it holds no audio.
std::vector<float> DecodeMp3WholeFile(const std::vector<std::byte>& mp3);

// The samples of a float WAV file's data chunk. Throws std::runtime_error
// when the file has no data chunk.
std::vector<float> ReadFloatWav(const std::filesystem::path& path);

}  // namespace MelodeckTest
