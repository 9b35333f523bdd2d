/*
 * Synthesizes a stereo arpeggio tone and writes it as a constant-bitrate MP3 through LAME.
 * MakeTones builds interleaved 16-bit PCM, and Encode runs it through one encoder instance and
 * then a flush. EncodeToneMp3 writes the bytes to a uniquely named temporary file beside the
 * target and renames it into place. Readers of the target therefore see either no file or a
 * complete one.
 */
#include "tools/music-service/ToneEncoder.h"

#include <lame/lame.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/music-service/Secrets.h"

namespace LocalService {
namespace {

constexpr int SampleRate = 44100;
constexpr double NoteSeconds = 0.4;
constexpr double FadeSeconds = 0.02;

struct LameCloser {
  void operator()(lame_global_flags* flags) const noexcept { lame_close(flags); }
};

std::vector<short> MakeTones(std::uint32_t variant, double seconds) {
  static constexpr double Arpeggio[] = {0, 4, 7, 12};  // semitones above the root
  // The variant picks a root within an octave above 196 Hz. Variant 12 repeats variant 0, and
  // variant 3 gives about 233 Hz.
  const double root = 196.0 * std::pow(2.0, (variant % 12) / 12.0);
  const auto frames = static_cast<std::size_t>(seconds * SampleRate);
  const auto noteFrames = static_cast<std::size_t>(NoteSeconds * SampleRate);
  const auto fadeFrames = static_cast<std::size_t>(FadeSeconds * SampleRate);
  std::vector<short> pcm(frames * 2);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    // Each 0.4 s note (17640 frames) steps through the root, major third, fifth and octave, then
    // the pattern repeats.
    const std::size_t note = frame / noteFrames;
    const std::size_t inNote = frame % noteFrames;
    const double frequency = root * std::pow(2.0, Arpeggio[note % 4] / 12.0);
    double envelope = 1.0;
    // An 882-frame ramp at the start and end of each note brings the wave to zero where the
    // frequency changes.
    if (inNote < fadeFrames) envelope = static_cast<double>(inNote) / fadeFrames;
    if (noteFrames - inNote < fadeFrames) envelope = static_cast<double>(noteFrames - inNote) / fadeFrames;
    const double sample = std::sin(2 * std::numbers::pi * frequency * frame / SampleRate) * envelope;
    // The two channels get different peaks, 9000 and 7000 of 32767, so they are not identical.
    pcm[frame * 2] = static_cast<short>(sample * 9000);
    pcm[frame * 2 + 1] = static_cast<short>(sample * 7000);
  }
  return pcm;
}

std::vector<unsigned char> Encode(const std::vector<short>& pcm) {
  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("cannot start the MP3 encoder");
  lame_set_num_channels(lame.get(), 2);
  lame_set_in_samplerate(lame.get(), SampleRate);
  lame_set_out_samplerate(lame.get(), SampleRate);
  lame_set_brate(lame.get(), 128);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_quality(lame.get(), 7);
  lame_set_bWriteVbrTag(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("the MP3 encoder refused its settings");

  const int frames = static_cast<int>(pcm.size() / 2);
  // Sized by LAME's worst-case rule of 1.25 times the sample count plus 7200, with extra room for
  // the flush.
  std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 8192);
  std::vector<short> samples = pcm;  // the encoder's interface takes a mutable buffer
  const int encoded = lame_encode_buffer_interleaved(lame.get(), samples.data(), frames, mp3.data(),
                                                     static_cast<int>(mp3.size()));
  if (encoded < 0) throw std::runtime_error("the MP3 encoder failed");
  // The flush writes the final frames after the encoded bytes, into the rest of the buffer.
  const int flushed = lame_encode_flush(lame.get(), mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
  if (flushed < 0) throw std::runtime_error("the MP3 encoder failed to flush");
  mp3.resize(static_cast<std::size_t>(encoded + flushed));
  return mp3;
}

}  // namespace

void EncodeToneMp3(const std::filesystem::path& target, std::uint32_t variant, double seconds) {
  const std::vector<unsigned char> mp3 = Encode(MakeTones(variant, seconds));
  std::filesystem::path temporary = target;
  // The process id and a random suffix give concurrent writers separate temporary files.
  temporary += ".tmp-" + std::to_string(getpid()) + "-" + RandomHex(4);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    out.close();
    // Checked after close, so a failed final write is caught. The partial temporary file is then
    // removed.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  // The rename replaces the target in one step on the same filesystem.
  std::filesystem::rename(temporary, target);
}

}  // namespace LocalService
