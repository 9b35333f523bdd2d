#include "Platform/AudioToolbox/AudioFileStream.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/AudioToolbox/MpegContainerTags.h"
#include "Platform/AudioToolbox/MpegVbrTag.h"

namespace AudioToolbox {
namespace {

AudioFormatID FormatOfLayer(unsigned layer) {
  return layer == 1 ? AudioFormatMPEGLayer1 : layer == 2 ? AudioFormatMPEGLayer2 : AudioFormatMPEGLayer3;
}

std::uint32_t AverageBitRate(std::uint64_t bytes, std::uint64_t frames, const MpegFrameHeader& header) {
  if (frames == 0) return 0;
  const long double seconds = static_cast<long double>(frames) * header.SamplesPerFrame / header.SampleRate;
  const long double bitsPerSecond = static_cast<long double>(bytes) * 8 / seconds;
  return bitsPerSecond >= 4.0e9L ? 0 : static_cast<std::uint32_t>(bitsPerSecond + 0.5L);
}

// Layer III decoders give out the synthesis filter bank's delay first: 528
// frames, and the one more that libmpg123 counts in its gapless trimming.
constexpr std::int64_t kDecoderDelayFrames = 529;

// Which decoded frames are the audio, from what the information frame
// declares; nothing when it declares too little or makes no sense.
std::optional<AudioFilePacketTableInfo> PacketTableOf(const MpegVbrTag& tag, const MpegFrameHeader& header) {
  if (header.Layer != 3 || !tag.Frames || !tag.EncoderDelay || !tag.EncoderPadding) return std::nullopt;
  const std::int64_t decoded = std::int64_t(*tag.Frames) * header.SamplesPerFrame;
  const std::int64_t first = *tag.EncoderDelay + kDecoderDelayFrames;
  // The last frames of audio would need a frame after the last to come out:
  // what the packets decode to ends the audio at the latest.
  const std::int64_t end = std::min(decoded, decoded - *tag.EncoderPadding + kDecoderDelayFrames);
  if (end <= first) return std::nullopt;
  AudioFilePacketTableInfo table;
  table.PrimingFrames = std::int32_t(first);
  table.NumberValidFrames = end - first;
  table.RemainderFrames = std::int32_t(decoded - end);
  return table;
}

}  // namespace

AudioFileStream::AudioFileStream(AudioFileTypeID fileType) {
  if (fileType != AudioFileMP3Type) {
    throw std::invalid_argument("AudioFileStream: unsupported file type '" + FourCCText(fileType) + "'");
  }
}

void AudioFileStream::ParseBytes(std::span<const std::byte> bytes, bool discontinuity) {
  if (closed_ || parsing_) return;
  if (discontinuity) {
    streamOffset_ += std::int64_t(pending_.size());
    pending_.clear();
    skipBytes_ = 0;
    inSync_ = false;
  }
  auto input = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // A large tag being skipped is dropped straight from the input, not copied.
  if (pending_.empty() && skipBytes_ > 0) {
    const std::size_t skipped = std::min<std::uint64_t>(skipBytes_, input.size());
    input = input.subspan(skipped);
    skipBytes_ -= skipped;
    streamOffset_ += std::int64_t(skipped);
  }
  pending_.insert(pending_.end(), input.begin(), input.end());

  parsing_ = true;
  batch_.clear();
  std::size_t at = 0;
  while (ParseAt(at) == Step::Continue) {
  }
  // The batch points into pending_, so the parsed bytes are dropped only
  // after the handler has returned, also when it throws.
  auto finish = [&] {
    parsing_ = false;
    if (closed_) {
      Close();
      return;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
    streamOffset_ += std::int64_t(at);
  };
  try {
    DeliverBatch();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void AudioFileStream::Close() noexcept {
  closed_ = true;
  if (parsing_) return;  // a handler closed us; ParseBytes() finishes the job
  onProperty_ = nullptr;
  onPackets_ = nullptr;
  pending_.clear();
  pending_.shrink_to_fit();
  batch_.clear();
}

AudioFileStream::Step AudioFileStream::ParseAt(std::size_t& at) {
  if (skipBytes_ > 0) {
    const std::size_t skipped = std::min<std::uint64_t>(skipBytes_, pending_.size() - at);
    at += skipped;
    skipBytes_ -= skipped;
    if (skipBytes_ > 0) return Step::NeedMoreBytes;
  }
  const std::span<const std::uint8_t> rest = std::span(pending_).subspan(at);
  if (rest.empty()) return Step::NeedMoreBytes;

  bool skippedTag = false;
  if (SkipTags(at, skippedTag) == Step::NeedMoreBytes) return Step::NeedMoreBytes;
  if (skippedTag) return Step::Continue;

  if (rest.size() < MpegFrameHeader::Size) return Step::NeedMoreBytes;
  const auto header = MpegFrameHeader::Parse(rest);
  if (!header || (streamHeader_ && !header->SameStreamAs(*streamHeader_))) {
    inSync_ = false;
    ++at;
    return Step::Continue;
  }
  // A frame that does not directly follow an accepted one must be confirmed
  // by a header of the same stream right behind it.
  const std::size_t needed = header->FrameBytes + (inSync_ ? 0 : MpegFrameHeader::Size);
  if (rest.size() < needed) return Step::NeedMoreBytes;
  if (!inSync_) {
    const auto next = MpegFrameHeader::Parse(rest.subspan(header->FrameBytes));
    if (!next || !next->SameStreamAs(*header)) {
      ++at;
      return Step::Continue;
    }
  }
  AcceptFrame(at, *header);
  at += header->FrameBytes;
  inSync_ = true;
  return Step::Continue;
}

AudioFileStream::Step AudioFileStream::SkipTags(std::size_t& at, bool& skipped) {
  const std::span<const std::uint8_t> rest = std::span(pending_).subspan(at);
  MpegContainerTags::Match match = MpegContainerTags::Id3v2(rest);
  if (match.What == MpegContainerTags::Kind::None) match = MpegContainerTags::Ape(rest);
  // "TAG" is only taken for ID3v1 where a frame should start; elsewhere the
  // three letters may just as well be audio data.
  if (match.What == MpegContainerTags::Kind::None && inSync_) match = MpegContainerTags::Id3v1(rest);

  if (match.What == MpegContainerTags::Kind::NeedMoreBytes) return Step::NeedMoreBytes;
  if (match.What == MpegContainerTags::Kind::Tag) {
    skipBytes_ = match.Bytes;
    inSync_ = false;
    skipped = true;
  }
  return Step::Continue;
}

void AudioFileStream::AcceptFrame(std::size_t at, const MpegFrameHeader& header) {
  if (!streamHeader_) streamHeader_ = header;
  const auto frame = std::span(pending_).subspan(at, header.FrameBytes);
  if (!firstFrameSeen_) {
    firstFrameSeen_ = true;
    if (const auto tag = MpegVbrTag::Find(frame, header)) {
      if (tag->Bytes && *tag->Bytes > header.FrameBytes) {
        const std::uint64_t audioBytes = *tag->Bytes - header.FrameBytes;
        audioDataByteCount_.store(std::int64_t(audioBytes), std::memory_order_relaxed);
        if (tag->Frames && *tag->Frames > 0) {
          const std::uint32_t rate = AverageBitRate(audioBytes, *tag->Frames, header);
          bitRateFromTag_ = rate > 0;
          bitRate_.store(rate, std::memory_order_relaxed);
        }
      }
      if (auto table = PacketTableOf(*tag, header)) {
        std::lock_guard lock(formatMutex_);
        packetTable_ = table;
      }
      return;  // the information frame carries no audio
    }
  }
  if (batch_.empty()) batchStart_ = at;
  batch_.push_back({std::int64_t(at - batchStart_), 0, header.FrameBytes});
  if (dataOffset_.load(std::memory_order_relaxed) < 0) {
    dataOffset_.store(streamOffset_ + std::int64_t(at), std::memory_order_relaxed);
  }
}

void AudioFileStream::DeliverBatch() {
  if (batch_.empty()) return;
  const AudioStreamPacketDescription& last = batch_.back();
  const std::size_t batchBytes = std::size_t(last.StartOffset) + last.DataByteSize;
  for (const auto& packet : batch_) deliveredBytes_ += packet.DataByteSize;
  deliveredFrames_ += batch_.size();
  if (!bitRateFromTag_) {
    bitRate_.store(AverageBitRate(deliveredBytes_, deliveredFrames_, *streamHeader_), std::memory_order_relaxed);
  }
  if (!announced_) AnnounceFormat(*streamHeader_);
  if (onPackets_) {
    onPackets_(std::as_bytes(std::span(pending_).subspan(batchStart_, batchBytes)), batch_);
  }
}

void AudioFileStream::AnnounceFormat(const MpegFrameHeader& header) {
  announced_ = true;
  AudioStreamBasicDescription format;
  format.SampleRate = header.SampleRate;
  format.FormatID = FormatOfLayer(header.Layer);
  format.FramesPerPacket = header.SamplesPerFrame;
  format.ChannelsPerFrame = header.Channels();
  {
    std::lock_guard lock(formatMutex_);
    format_ = format;
  }
  Notify(AudioFileStreamProperty::DataFormat);
  Notify(AudioFileStreamProperty::DataOffset);
  if (AudioDataByteCount()) Notify(AudioFileStreamProperty::AudioDataByteCount);
  if (PacketTableInfo()) Notify(AudioFileStreamProperty::PacketTableInfo);
  if (BitRate() > 0) Notify(AudioFileStreamProperty::BitRate);
  ready_.store(true, std::memory_order_release);
  Notify(AudioFileStreamProperty::ReadyToProducePackets);
}

void AudioFileStream::Notify(AudioFileStreamPropertyID property) {
  if (onProperty_) onProperty_(property);
}

AudioStreamBasicDescription AudioFileStream::DataFormat() const {
  std::lock_guard lock(formatMutex_);
  return format_;
}

std::optional<AudioFilePacketTableInfo> AudioFileStream::PacketTableInfo() const {
  std::lock_guard lock(formatMutex_);
  return packetTable_;
}

std::optional<std::uint64_t> AudioFileStream::AudioDataByteCount() const noexcept {
  const std::int64_t count = audioDataByteCount_.load(std::memory_order_relaxed);
  if (count < 0) return std::nullopt;
  return std::uint64_t(count);
}

}  // namespace AudioToolbox
