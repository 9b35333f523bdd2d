/*
 * Records the played frames into a WAV file. The constructor opens the file and writes a header
 * that counts no data yet. The render thread then calls Append with each played chunk on its own
 * thread, and Append rewrites the header each time another second of audio has gone in. The
 * destructor stops the thread before writing the last header, so no Append runs alongside it. The
 * header is always rewritten in place at offset 0, and the write position is put back at the end
 * of the data afterwards.
 */
#include "Platform/AudioToolbox/WavFileSink.h"

#include <cstring>
#include <stdexcept>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/Log.h"

namespace AudioToolbox {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// With two channels of 4-byte floats this is 8, so one second at 44100 Hz is 352800 bytes.
constexpr std::uint32_t kBytesPerFrame = AudioOutput::Channels * sizeof(float);

// Writes the low `bytes` bytes of value, least significant first: 44100 (0xAC44) as 4 bytes gives
// 44 AC 00 00.
void PutLE(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WavFileSink::WavFileSink(const std::filesystem::path& path, Foundation::Clock& clock)
    : file_(std::fopen(path.c_str(), "wb")), thread_(&clock, [this](std::span<const float> stereo) { Append(stereo); }) {
  // The thread exists but has not been started yet, so throwing here comes before any Append.
  if (!file_) throw std::runtime_error("cannot create the WAV file " + path.string() + ": " + std::strerror(errno));
  WriteHeader();
}

WavFileSink::~WavFileSink() {
  thread_.Stop();  // so that the final header counts every frame
  WriteHeader();
}

void WavFileSink::Append(std::span<const float> stereo) {
  const std::size_t bytes = stereo.size() * sizeof(float);
  if (std::fwrite(stereo.data(), 1, bytes, file_.get()) != bytes) {
    Foundation::Log("Audio: writing the WAV file failed: ", std::strerror(errno));
    return;
  }
  // dataBytes_ feeds the header's sizes; bytesSinceHeader_ only decides when to rewrite the
  // header.
  dataBytes_ += bytes;
  bytesSinceHeader_ += bytes;
  if (bytesSinceHeader_ >= AudioOutput::SampleRate * kBytesPerFrame) WriteHeader();
}

void WavFileSink::WriteHeader() {
  bytesSinceHeader_ = 0;
  // Sizes above 4 GiB cannot be told in a WAV header; they saturate.
  const auto data = std::uint32_t(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - kHeaderBytes));
  unsigned char header[kHeaderBytes];
  std::memcpy(header, "RIFF", 4);
  PutLE(header + 4, data + kHeaderBytes - 8, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLE(header + 16, 16, 4);
  PutLE(header + 20, 3, 2);  // IEEE float
  PutLE(header + 22, AudioOutput::Channels, 2);
  PutLE(header + 24, AudioOutput::SampleRate, 4);
  PutLE(header + 28, AudioOutput::SampleRate * kBytesPerFrame, 4);
  PutLE(header + 32, kBytesPerFrame, 2);
  PutLE(header + 34, 32, 2);
  std::memcpy(header + 36, "data", 4);
  PutLE(header + 40, data, 4);
  // On the first call the file is empty and end is 0; writing the header leaves the position at
  // 44, where the data begins, so no seek back is needed.
  const long end = std::ftell(file_.get());
  std::fseek(file_.get(), 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_.get());
  if (end > long(kHeaderBytes)) std::fseek(file_.get(), end, SEEK_SET);
  std::fflush(file_.get());
}

}  // namespace AudioToolbox
