#include "Platform/AudioToolbox/SdlAudioSink.h"

#include <SDL.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/SharedLibrary.h"

namespace AudioToolbox {
namespace {

// The SDL functions the sink calls. The program does not link SDL: it is
// loaded when the first SDL sink starts, so a run with another sink never
// maps it and the libraries it needs. Throws std::runtime_error when SDL is
// missing.
struct SdlAudio {
  Foundation::SharedLibrary library{"libSDL2-2.0.so.0"};
  FOUNDATION_LIBRARY_FUNCTION(SDL_, InitSubSystem);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, QuitSubSystem);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, GetError);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, OpenAudioDevice);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, PauseAudioDevice);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CloseAudioDevice);
};

// Made on first use (again after a failed attempt) and kept to the end, as
// a sink may outlive the statics; thread-safe.
SdlAudio& Sdl() {
  static SdlAudio* const audio = new SdlAudio;
  return *audio;
}

}  // namespace

SdlAudioSink::~SdlAudioSink() {
  if (device_ != 0) Sdl().CloseAudioDevice(device_);  // waits for a running callback
  if (subsystemStarted_) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Start(AudioOutput& output) {
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    throw std::runtime_error(std::string("SDL audio: ") + Sdl().GetError());
  }
  subsystemStarted_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = int(AudioOutput::SampleRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = std::uint8_t(AudioOutput::Channels);
  wanted.samples = 1024;
  wanted.callback = &SdlAudioSink::Render;
  wanted.userdata = &output;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants.
  device_ = Sdl().OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) throw std::runtime_error(std::string("SDL audio: ") + Sdl().GetError());
  Sdl().PauseAudioDevice(device_, 0);
}

void SdlAudioSink::Render(void* output, unsigned char* stream, int length) {
  auto& audio = *static_cast<AudioOutput*>(output);
  std::span<float> out(reinterpret_cast<float*>(stream), std::size_t(length) / sizeof(float));
  while (!out.empty()) {
    const PullResult pulled = audio.Pull(out);
    if (pulled.State != PullState::Played) break;
    out = out.subspan(pulled.Frames * AudioOutput::Channels);
  }
  std::fill(out.begin(), out.end(), 0.0f);  // an underrun or nothing playing
}

}  // namespace AudioToolbox
