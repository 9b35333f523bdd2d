/*
 * Generates a tone as interleaved float samples and encodes it with libmp3lame. The encoder is
 * configured from the spec, given separate left and right buffers and then flushed. When an Info
 * frame is wanted, the finished tag is copied over the first frame. A unique_ptr owns the encoder
 * handle, so it is closed on every throw.
 */
#include "tests/support/ToneMp3.h"

#include <lame/lame.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace MelodeckTest {
namespace {

struct LameDeleter {
  void operator()(lame_global_flags* flags) const noexcept { lame_close(flags); }
};

void Check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string("libmp3lame: ") + what + " failed");
}

}  // namespace

std::vector<float> TonePcm(const ToneSpec& spec) {
  // The frame count is truncated: 0.5 s at 22050 Hz gives 11025 frames, and any fraction is
  // dropped.
  const auto frames = static_cast<std::size_t>(spec.Seconds * spec.SampleRate);
  std::vector<float> pcm(frames * std::size_t(spec.Channels));
  for (std::size_t i = 0; i < frames; ++i) {
    // The phase is the position within one cycle, from 0 up to 1. At 440 Hz and 44100 Hz, sample
    // 100 has phase 0.9977, and sample 101 wraps to 0.0077.
    const double phase = std::fmod(double(i) * spec.Frequency / spec.SampleRate, 1.0);
    float value = 0;
    switch (spec.Shape) {
      case Waveform::Sine: value = spec.Amplitude * float(std::sin(2 * std::numbers::pi * phase)); break;
      // The square wave is +Amplitude for the first half of each cycle and -Amplitude for the
      // second.
      case Waveform::Square: value = phase < 0.5 ? spec.Amplitude : -spec.Amplitude; break;
      case Waveform::Silence: break;
    }
    // Every channel of a frame gets the same value.
    for (int c = 0; c < spec.Channels; ++c) pcm[i * std::size_t(spec.Channels) + std::size_t(c)] = value;
  }
  return pcm;
}

std::vector<std::byte> EncodeToneMp3(const ToneSpec& spec) {
  std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
  if (!lame) throw std::runtime_error("libmp3lame: init failed");
  lame_global_flags* gf = lame.get();
  lame_set_in_samplerate(gf, spec.SampleRate);
  lame_set_out_samplerate(gf, spec.SampleRate);
  lame_set_num_channels(gf, spec.Channels);
  lame_set_mode(gf, spec.Channels == 1 ? MONO : JOINT_STEREO);
  if (spec.Vbr) {
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, float(spec.VbrQuality));
  } else {
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, spec.BitRateKbps);
  }
  lame_set_bWriteVbrTag(gf, spec.InfoFrame ? 1 : 0);
  lame_set_write_id3tag_automatic(gf, 0);
  lame_set_quality(gf, 7);  // fast; fixtures need no finesse
  Check(lame_init_params(gf), "init_params");

  const std::vector<float> pcm = TonePcm(spec);
  const std::size_t frames = pcm.size() / std::size_t(spec.Channels);
  std::vector<float> left(frames), right(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = pcm[i * std::size_t(spec.Channels)];
    // For mono, Channels - 1 is 0, so the right buffer copies the left. For stereo, it takes each
    // frame's second sample. With more than two channels, only the first and last channels are
    // used.
    right[i] = pcm[i * std::size_t(spec.Channels) + std::size_t(spec.Channels - 1)];
  }

  // Room for the encoded data: for 22050 frames this is 27562 + 7200 + 8192 = 42954 bytes, and the
  // flush writes into whatever the encode call left unused.
  std::vector<unsigned char> out(frames * 5 / 4 + 7200 + 8192);
  int written = lame_encode_buffer_ieee_float(gf, left.data(), right.data(), int(frames), out.data(), int(out.size()));
  Check(written, "encode");
  std::size_t used = std::size_t(written);
  // The flush has to follow the encode call so that samples still buffered in the encoder are
  // written out, after the bytes already used.
  written = lame_encode_flush(gf, out.data() + used, int(out.size() - used));
  Check(written, "flush");
  used += std::size_t(written);
  out.resize(used);

  if (spec.InfoFrame) {
    // The encoder reserved the first frame; the finished tag goes there.
    unsigned char tag[8192];
    const std::size_t tagBytes = lame_get_lametag_frame(gf, tag, sizeof tag);
    // The tag overwrites the start of the output, so it must be non-empty and no longer than the
    // encoded bytes.
    if (tagBytes == 0 || tagBytes > out.size()) throw std::runtime_error("libmp3lame: no tag frame");
    std::memcpy(out.data(), tag, tagBytes);
  }
  // The bytes are copied into a new buffer to turn LAME's unsigned char output into std::byte.
  std::vector<std::byte> mp3(out.size());
  std::memcpy(mp3.data(), out.data(), out.size());
  return mp3;
}

}  // namespace MelodeckTest
