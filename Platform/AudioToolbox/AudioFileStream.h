#pragma once
// Stands in for the platform's audio file stream parser, for MP3 streams.
//
// The parser is fed the bytes of a stream in blocks of any size, as they
// arrive (one byte at a time works too). It keeps partial frames until they
// are complete, skips ID3v2, ID3v1 and APE tags, finds frame sync from any
// byte (a parser may start in the middle of a stream, after a seek), reads the
// Xing/Info/VBRI information frame without passing it on, and reports what it
// learns synchronously, inside ParseBytes():
//   - property notifications, each at most once, in this order before the
//     first packet: DataFormat, DataOffset, AudioDataByteCount (only when an
//     information frame gave it), PacketTableInfo (only when the
//     information frame declared the encoder's delay and padding and the
//     frame count), BitRate, ReadyToProducePackets;
//   - packets: every complete audio frame, in batches, with descriptions.
// Nothing it is fed can make it read out of bounds; data that is not MP3 is
// skipped and never produces ReadyToProducePackets.
//
// Threads: ParseBytes() and Close() belong to one thread at a time (the
// feeding thread); the property getters may be called from any thread,
// also from inside the handlers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "Platform/AudioToolbox/AudioFilePacketTableInfo.h"
#include "Platform/AudioToolbox/AudioStreamBasicDescription.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"
#include "Platform/AudioToolbox/FourCharCode.h"
#include "Platform/AudioToolbox/MpegFrameHeader.h"

namespace AudioToolbox {

using AudioFileTypeID = FourCharCode;
inline constexpr AudioFileTypeID AudioFileMP3Type = FourCC("MPG3");

using AudioFileStreamPropertyID = FourCharCode;
namespace AudioFileStreamProperty {
inline constexpr AudioFileStreamPropertyID ReadyToProducePackets = FourCC("redy");
inline constexpr AudioFileStreamPropertyID DataFormat = FourCC("dfmt");
inline constexpr AudioFileStreamPropertyID MagicCookieData = FourCC("mgic");
inline constexpr AudioFileStreamPropertyID BitRate = FourCC("brat");
inline constexpr AudioFileStreamPropertyID AudioDataByteCount = FourCC("bcnt");
inline constexpr AudioFileStreamPropertyID DataOffset = FourCC("doff");
inline constexpr AudioFileStreamPropertyID PacketTableInfo = FourCC("pnfo");
}  // namespace AudioFileStreamProperty

class AudioFileStream {
 public:
  using PropertyFoundHandler = std::function<void(AudioFileStreamPropertyID property)>;
  // `data` holds the batch's packets at the offsets their descriptions give;
  // both spans are valid only during the call.
  using PacketsDecodedHandler = std::function<void(std::span<const std::byte> data,
                                                   std::span<const AudioStreamPacketDescription> packets)>;

  // Only AudioFileMP3Type is supported; another type throws std::invalid_argument.
  explicit AudioFileStream(AudioFileTypeID fileType = AudioFileMP3Type);
  AudioFileStream(const AudioFileStream&) = delete;
  AudioFileStream& operator=(const AudioFileStream&) = delete;

  // Set before the first ParseBytes(); a handler may be empty.
  void SetPropertyFoundHandler(PropertyFoundHandler handler) { onProperty_ = std::move(handler); }
  void SetPacketsDecodedHandler(PacketsDecodedHandler handler) { onPackets_ = std::move(handler); }

  // Parses `bytes`, calling the handlers before it returns. `discontinuity`
  // says the bytes do not follow the previous ones: what was kept of a
  // partial frame is dropped and frame sync is looked for afresh. An
  // exception from a handler propagates; the bytes count as consumed. After
  // Close() this does nothing.
  void ParseBytes(std::span<const std::byte> bytes, bool discontinuity = false);

  // Drops the handlers and every buffered byte; the properties stay readable.
  void Close() noexcept;

  // The stream's format; all zeros until the first audio frame is found.
  AudioStreamBasicDescription DataFormat() const;
  // Always empty: MP3 needs no decoder configuration.
  std::vector<std::byte> MagicCookie() const { return {}; }
  // Bits per second: from the information frame when there is one, else the
  // average of the packets delivered so far; 0 until known.
  std::uint32_t BitRate() const noexcept { return bitRate_.load(std::memory_order_relaxed); }
  // Bytes of the audio packets this parser delivers for the whole stream
  // (the information frame's count less that frame); nothing when unknown.
  std::optional<std::uint64_t> AudioDataByteCount() const noexcept;
  // Which decoded frames are the audio: the encoder's delay and padding
  // that the information frame declares, with the decoder's own delay of
  // 529 frames, as libmpg123's gapless decoding trims them. Nothing when
  // the stream declares none (or the parser began after its first frame).
  std::optional<AudioFilePacketTableInfo> PacketTableInfo() const;
  // Offset of the first audio packet from the first byte fed; -1 until known.
  std::int64_t DataOffset() const noexcept { return dataOffset_.load(std::memory_order_relaxed); }
  bool IsReadyToProducePackets() const noexcept { return ready_.load(std::memory_order_acquire); }

 private:
  enum class Step { Continue, NeedMoreBytes };

  Step ParseAt(std::size_t& at);
  Step SkipTags(std::size_t& at, bool& skipped);
  void AcceptFrame(std::size_t at, const MpegFrameHeader& header);
  void DeliverBatch();
  void AnnounceFormat(const MpegFrameHeader& header);
  void Notify(AudioFileStreamPropertyID property);

  PropertyFoundHandler onProperty_;
  PacketsDecodedHandler onPackets_;
  bool closed_ = false;
  bool parsing_ = false;  // inside ParseBytes(), so a handler cannot re-enter

  // Bytes not yet parsed start at pending_[0]; streamOffset_ is the stream
  // offset of pending_[0]; skipBytes_ is what remains of a tag being skipped.
  std::vector<std::uint8_t> pending_;
  std::int64_t streamOffset_ = 0;
  std::uint64_t skipBytes_ = 0;
  // The next byte directly follows an accepted frame.
  bool inSync_ = false;
  bool firstFrameSeen_ = false;
  std::optional<MpegFrameHeader> streamHeader_;

  // The batch being built during one ParseBytes().
  std::vector<AudioStreamPacketDescription> batch_;
  std::size_t batchStart_ = 0;

  // Totals for the running bit-rate average.
  std::uint64_t deliveredBytes_ = 0;
  std::uint64_t deliveredFrames_ = 0;
  bool bitRateFromTag_ = false;
  bool announced_ = false;

  mutable std::mutex formatMutex_;
  AudioStreamBasicDescription format_;  // guarded by formatMutex_
  std::optional<AudioFilePacketTableInfo> packetTable_;  // guarded by formatMutex_
  std::atomic<std::uint32_t> bitRate_{0};
  std::atomic<std::int64_t> audioDataByteCount_{-1};
  std::atomic<std::int64_t> dataOffset_{-1};
  std::atomic<bool> ready_{false};
};

}  // namespace AudioToolbox
