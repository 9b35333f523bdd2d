#include "Platform/AudioToolbox/SdlAudioSink.h"

#include <SDL.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "Platform/AudioToolbox/AudioOutput.h"

namespace AudioToolbox {

SdlAudioSink::~SdlAudioSink() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Start(AudioOutput& output) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    throw std::runtime_error(std::string("SDL audio: ") + SDL_GetError());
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
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) throw std::runtime_error(std::string("SDL audio: ") + SDL_GetError());
  SDL_PauseAudioDevice(device_, 0);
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
