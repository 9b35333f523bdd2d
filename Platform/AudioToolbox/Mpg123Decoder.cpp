/*
 * Wraps one libmpg123 handle in feed mode. The library is set up once per process, and Open builds
 * a handle that accepts only 32-bit float stereo at the output's rate. Decode feeds each packet
 * and passes every frame the library completes to the sink. A library failure during decoding
 * counts a rejected packet and resets the handle instead of throwing, so only setup throws.
 */
#include "Platform/AudioToolbox/Mpg123Decoder.h"

#include <mpg123.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "Platform/AudioToolbox/AudioOutput.h"

namespace AudioToolbox {
namespace {

void InitLibraryOnce() {
  static std::once_flag once;
  // If the lambda throws, call_once leaves the flag unset, so the next decoder tries the setup
  // again.
  std::call_once(once, [] {
    if (mpg123_init() != MPG123_OK) throw std::runtime_error("libmpg123: init failed");
  });
}

void CheckSetup(int status, const char* what) {
  if (status != MPG123_OK) throw std::runtime_error(std::string("libmpg123: ") + what + " failed");
}

}  // namespace

Mpg123Decoder::Mpg123Decoder(std::uint32_t sampleRate)
    : sampleRate_(sampleRate) {
  InitLibraryOnce();
  Open();
}

Mpg123Decoder::~Mpg123Decoder() { mpg123_delete(handle_); }

void Mpg123Decoder::Open() {
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) throw std::runtime_error("libmpg123: no decoder handle");
  try {
    // Whole frames arrive from our own parser: no read-ahead, no gapless
    // trimming (the information frame never reaches the decoder), no noise.
    CheckSetup(mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0), "flags");
    CheckSetup(mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_READAHEAD | MPG123_FORCE_STEREO, 0),
               "flags");
    // The library resamples only when the stream's rate differs from the output's.
    if (sampleRate_ != AudioOutput::SampleRate) {
      CheckSetup(mpg123_param(handle, MPG123_FORCE_RATE, AudioOutput::SampleRate, 0), "rate");
    }
    // Clearing every accepted format first leaves float stereo at the output's rate as the only
    // one.
    CheckSetup(mpg123_format_none(handle), "format");
    CheckSetup(mpg123_format(handle, AudioOutput::SampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32), "format");
    CheckSetup(mpg123_open_feed(handle), "feed");
  } catch (...) {
    mpg123_delete(handle);
    throw;
  }
  // The current handle is replaced only after the new one is fully set up, so a failed Open leaves
  // it in place.
  mpg123_delete(handle_);
  handle_ = handle;
}

bool Mpg123Decoder::Decode(std::span<const std::byte> data, const PcmSink& sink) {
  if (mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != MPG123_OK) {
    ++rejected_;
    Reset();
    return true;
  }
  while (true) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int status = mpg123_decode_frame(handle_, &frame, &audio, &bytes);
    // The byte count covers floats of interleaved stereo. A sink that stops leaves the rest
    // buffered in the handle, and no reset follows.
    if (bytes > 0 && !sink(std::span<const float>(reinterpret_cast<const float*>(audio), bytes / sizeof(float)))) {
      return false;
    }
    if (status == MPG123_NEED_MORE) return true;
    // NEW_FORMAT counts as success and the loop goes on; any other status drops the packet.
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
      ++rejected_;
      Reset();
      return true;
    }
  }
}

void Mpg123Decoder::Reset() {
  // Reopening the feed drops the bit reservoir and every buffered byte but
  // keeps the output format.
  if (mpg123_open_feed(handle_) != MPG123_OK) Open();
}

}  // namespace AudioToolbox
