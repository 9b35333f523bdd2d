#pragma once
// Decodes MPEG audio packets with libmpg123 in feed mode, to the output's
// format (32-bit float, stereo, AudioOutput::SampleRate). Mono streams come
// out on both channels; other rates are resampled by the library.
//
// Decoding tolerates damaged and incomplete data: packets whose bit
// reservoir lies before a seek decode to what can be recovered, and a packet
// the library rejects is dropped (with the decoder reset) rather than ending
// playback. Not thread-safe: one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

struct mpg123_handle_struct;

namespace AudioToolbox {

class Mpg123Decoder {
 public:
  // Receives decoded stereo frames, which stay valid only during the call
  // (they lie in the library's own frame buffer); returns false to stop.
  using PcmSink = std::function<bool(std::span<const float> stereo)>;

  // Throws std::runtime_error when the library cannot be set up.
  explicit Mpg123Decoder(std::uint32_t sampleRate);
  ~Mpg123Decoder();
  Mpg123Decoder(const Mpg123Decoder&) = delete;
  Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

  // Decodes `data` (whole frames, ideally one) and passes each decoded
  // frame to `sink` straight from the library's buffer, without a copy;
  // returns false when `sink` asked to stop.
  bool Decode(std::span<const std::byte> data, const PcmSink& sink);
  // Forgets all decoder state, so the next packet starts a new stream.
  void Reset();
  // Packets rejected by the library so far.
  std::uint64_t RejectedPackets() const noexcept { return rejected_; }

 private:
  void Open();

  std::uint32_t sampleRate_;
  mpg123_handle_struct* handle_ = nullptr;
  std::uint64_t rejected_ = 0;
};

}  // namespace AudioToolbox
