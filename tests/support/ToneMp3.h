#pragma once
// MP3 fixtures made at test time: a generated tone encoded with libmp3lame.
//
// EncodeToneMp3({.SampleRate = 22050, .Channels = 1, .Vbr = true}) gives the
// bytes of a complete MP3 file (no ID3 tags; an Info/Xing frame first unless
// InfoFrame is false). The same spec always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MelodeckTest {

enum class Waveform { Sine, Square, Silence };

struct ToneSpec {
  int SampleRate = 44100;
  int Channels = 2;
  double Seconds = 1.0;
  double Frequency = 440.0;
  Waveform Shape = Waveform::Sine;
  float Amplitude = 0.5f;  // of full scale
  bool Vbr = false;
  int BitRateKbps = 128;   // CBR bit rate
  int VbrQuality = 4;      // 0 best .. 9 smallest
  bool InfoFrame = true;   // write the Xing/Info frame at the head
};

// The tone's samples, interleaved, in -1..1.
std::vector<float> TonePcm(const ToneSpec& spec);

// The encoded file. Throws std::runtime_error if the encoder refuses these settings.
std::vector<std::byte> EncodeToneMp3(const ToneSpec& spec);

}  // namespace MelodeckTest
