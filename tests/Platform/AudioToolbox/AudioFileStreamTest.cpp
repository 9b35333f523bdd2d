/*
 * Exercises an MPEG audio frame-header parser and a push-driven stream parser that reports format
 * properties and packet batches through two handlers. Parse is the common driver: it installs both
 * handlers, feeds a byte buffer in blocks of a chosen size, records every event and packet, and
 * then reads the stream's final properties. Most tests take the same generated tone file and
 * compare its packet digests against an untouched parse. The file is split differently, wrapped in
 * tags, cut short, mixed with garbage, or given edited encoder metadata. Handlers are always set
 * before the first ParseBytes call, so no early event can be missed.
 */
#include "Platform/AudioToolbox/AudioFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <random>
#include <string>

#include "tests/support/Mp3TagBytes.h"
#include "tests/support/ToneMp3.h"

namespace AudioToolbox {
namespace {

using MelodeckTest::EncodeToneMp3;
using MelodeckTest::Join;
using MelodeckTest::ToneSpec;
using Bytes = std::vector<std::byte>;

// Everything one parser reported, in order.
struct ParseLog {
  // Order matters here: tests compare the first entries against an exact sequence of names.
  std::vector<std::string> Events;  // property codes, and "pkt" for a packet batch
  std::vector<Bytes> Packets;
  // Snapshot of the format taken inside the 'redy' notification, so it shows what the stream knew
  // at that moment rather than after the last byte.
  AudioStreamBasicDescription FormatAtReady;
  // Sum of every delivered packet's size; compared with the declared audio byte count and used to
  // measure the bit rate.
  std::uint64_t PacketBytes = 0;

  int Count(const std::string& event) const { return int(std::count(Events.begin(), Events.end(), event)); }
};

// Final state read from the stream after the last block; ByteCount and Table stay empty when the
// stream has nothing to report.
struct Parsed {
  ParseLog Log;
  std::optional<std::uint64_t> ByteCount;
  std::uint32_t BitRate = 0;
  // -1 is what the stream reports when no audio was found, as the empty-input test checks.
  std::int64_t DataOffset = -1;
  AudioStreamBasicDescription Format;
  std::optional<AudioFilePacketTableInfo> Table;
};

// Small or odd block sizes such as 1 or 417 force headers and frames to straddle calls, exercising
// the stream's internal buffering.
Parsed Parse(const Bytes& bytes, std::size_t blockSize = 8192) {
  AudioFileStream stream;
  Parsed result;
  ParseLog& log = result.Log;
  // Both lambdas capture the stream and log by reference; both outlive every call, since the
  // stream is destroyed when Parse returns.
  stream.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    log.Events.push_back(FourCCText(property));
    if (property == AudioFileStreamProperty::ReadyToProducePackets) log.FormatAtReady = stream.DataFormat();
  });
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> data,
                                      std::span<const AudioStreamPacketDescription> packets) {
    log.Events.push_back("pkt");
    for (const auto& packet : packets) {
      // Each description must lie inside its batch's data; a failed ASSERT here returns only from
      // the handler, so the test fails later on the packet comparisons.
      ASSERT_LE(std::size_t(packet.StartOffset) + packet.DataByteSize, data.size());
      const auto packetData = data.subspan(std::size_t(packet.StartOffset), packet.DataByteSize);
      log.Packets.emplace_back(packetData.begin(), packetData.end());
      log.PacketBytes += packet.DataByteSize;
    }
  });
  for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
    // The last block takes whatever remains: 1000 bytes in blocks of 417 go in as 417, 417 and
    // 166.
    const std::size_t count = std::min(blockSize, bytes.size() - at);
    stream.ParseBytes(std::span(bytes).subspan(at, count));
  }
  result.ByteCount = stream.AudioDataByteCount();
  result.BitRate = stream.BitRate();
  result.DataOffset = stream.DataOffset();
  result.Format = stream.DataFormat();
  result.Table = stream.PacketTableInfo();
  return result;
}

// Packet lists compare by size and a digest, so a failure prints something readable.
std::vector<std::string> Summary(const std::vector<Bytes>& packets) {
  std::vector<std::string> out;
  for (const auto& packet : packets) {
    // An FNV-1a digest of the bytes, cut to five decimal digits, so each entry reads as the size,
    // a colon and the digest.
    std::uint32_t hash = 2166136261u;
    for (std::byte b : packet) hash = (hash ^ std::uint32_t(b)) * 16777619u;
    out.push_back(std::to_string(packet.size()) + ":" + std::to_string(hash % 100000));
  }
  return out;
}

Bytes Concat(const std::vector<Bytes>& packets) {
  Bytes out;
  for (const auto& packet : packets) out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

// A four-byte header beginning with the 0xFF sync byte; each case supplies the other three bytes.
Bytes Header(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) { return {std::byte{0xFF}, std::byte(b1), std::byte(b2), std::byte(b3)}; }

std::optional<MpegFrameHeader> ParseHeader(const Bytes& bytes) {
  // The parser takes uint8_t, so the std::byte storage is viewed through a reinterpreted pointer
  // without copying.
  return MpegFrameHeader::Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(MpegFrameHeader, FrameLengthsAcrossVersionsLayersRatesAndPadding) {
  struct Case {
    const char* Name;
    Bytes Header;
    std::uint32_t FrameBytes, SamplesPerFrame, SampleRate, BitRate, Channels;
  };
  const Case cases[] = {
      {"MPEG1 L3 128k 44.1k", Header(0xFB, 0x90, 0x00), 417, 1152, 44100, 128000, 2},
      {"MPEG1 L3 128k 44.1k padded", Header(0xFB, 0x92, 0x00), 418, 1152, 44100, 128000, 2},
      {"MPEG1 L3 320k 48k mono", Header(0xFB, 0xE4, 0xC0), 960, 1152, 48000, 320000, 1},
      {"MPEG1 L3 32k 32k with CRC", Header(0xFA, 0x18, 0x00), 144, 1152, 32000, 32000, 2},
      {"MPEG2 L3 64k 22.05k", Header(0xF3, 0x80, 0x00), 208, 576, 22050, 64000, 2},
      {"MPEG2 L3 160k 24k padded", Header(0xF3, 0xE6, 0x00), 481, 576, 24000, 160000, 2},
      {"MPEG2.5 L3 8k 8k padded", Header(0xE3, 0x1A, 0x00), 73, 576, 8000, 8000, 2},
      {"MPEG1 L2 192k 48k", Header(0xFD, 0xA4, 0x00), 576, 1152, 48000, 192000, 2},
      {"MPEG2 L2 160k 24k", Header(0xF5, 0xE4, 0x00), 960, 1152, 24000, 160000, 2},
      {"MPEG2.5 L2 160k 8k padded (largest)", Header(0xE5, 0xEA, 0x00), 2881, 1152, 8000, 160000, 2},
      {"MPEG1 L1 384k 32k padded", Header(0xFF, 0xCA, 0x00), 580, 384, 32000, 384000, 2},
      {"MPEG2 L1 32k 16k", Header(0xF7, 0x18, 0x00), 96, 384, 16000, 32000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto header = ParseHeader(c.Header);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->FrameBytes, c.FrameBytes);
    EXPECT_EQ(header->SamplesPerFrame, c.SamplesPerFrame);
    EXPECT_EQ(header->SampleRate, c.SampleRate);
    EXPECT_EQ(header->BitRate, c.BitRate);
    EXPECT_EQ(header->Channels(), c.Channels);
    // Every accepted header must fit under MaxFrameBytes; the MPEG2.5 layer II case at 2881 bytes
    // is named as the largest.
    EXPECT_LE(header->FrameBytes, MpegFrameHeader::MaxFrameBytes);
  }
  // Only the case named as having a CRC must report one.
  EXPECT_TRUE(ParseHeader(Header(0xFA, 0x18, 0x00))->HasCrc);
}

TEST(MpegFrameHeader, RejectsReservedAndUnusableFields) {
  // Each entry is named for what makes it unusable; every one must be refused, including three
  // bytes, too short to hold a header.
  const std::pair<const char*, Bytes> cases[] = {
      {"reserved version", Header(0xEB, 0x90, 0x00)},
      {"reserved layer", Header(0xF9, 0x90, 0x00)},
      {"bad bit rate", Header(0xFB, 0xF0, 0x00)},
      {"free format", Header(0xFB, 0x00, 0x00)},
      {"reserved sample rate", Header(0xFB, 0x9C, 0x00)},
      {"reserved emphasis", Header(0xFB, 0x90, 0x02)},
      {"no sync", Header(0x7B, 0x90, 0x00)},
      {"too short", Bytes{std::byte{0xFF}, std::byte{0xFB}, std::byte{0x90}}},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(ParseHeader(bytes)) << name;
}

struct Fixture {
  const char* Name;
  ToneSpec Spec;
};

// Five tone files covering CBR and VBR, mono and stereo, and the 44.1 kHz and 22.05 kHz rates;
// fields left out take the ToneSpec defaults.
const Fixture kFixtures[] = {
    {"stereo CBR 44.1k", {.SampleRate = 44100, .Channels = 2, .Seconds = 1.5}},
    {"mono CBR 44.1k", {.SampleRate = 44100, .Channels = 1, .Seconds = 1.0, .BitRateKbps = 64}},
    {"stereo VBR 44.1k", {.SampleRate = 44100, .Channels = 2, .Seconds = 1.5, .Vbr = true}},
    {"mono VBR 22.05k", {.SampleRate = 22050, .Channels = 1, .Seconds = 1.0, .Vbr = true}},
    {"stereo CBR 22.05k", {.SampleRate = 22050, .Channels = 2, .Seconds = 1.0, .BitRateKbps = 96}},
};

TEST(AudioFileStream, ParsesEveryFixtureTheSameWhateverTheSplit) {
  for (const auto& fixture : kFixtures) {
    SCOPED_TRACE(fixture.Name);
    const Bytes mp3 = EncodeToneMp3(fixture.Spec);
    // The same file goes in as 8 KiB blocks, single bytes and 417-byte blocks; the packets must
    // match exactly whatever the split.
    const Parsed blocks = Parse(mp3, 8192);
    const Parsed bytewise = Parse(mp3, 1);
    const Parsed odd = Parse(mp3, 417);

    ASSERT_FALSE(blocks.Log.Packets.empty());
    EXPECT_EQ(Summary(bytewise.Log.Packets), Summary(blocks.Log.Packets));
    EXPECT_EQ(Summary(odd.Log.Packets), Summary(blocks.Log.Packets));

    // Notifications come once each, before the first packet, 'redy' last.
    for (const Parsed* parsed : {&blocks, &bytewise}) {
      const auto& events = parsed->Log.Events;
      // Seven names: five properties, then 'redy', then the first packet batch, so the information
      // frame is fully read before any packet goes out.
      const std::vector<std::string> head(events.begin(), events.begin() + 7);
      EXPECT_EQ(head, (std::vector<std::string>{"dfmt", "doff", "bcnt", "pnfo", "brat", "redy", "pkt"}));
      EXPECT_EQ(parsed->Log.Count("redy"), 1);
      EXPECT_EQ(parsed->Log.Count("dfmt"), 1);
    }

    // The information frame is not audio; its counts describe exactly the
    // packets delivered.
    const auto tagFrame = ParseHeader(Bytes(mp3.begin(), mp3.begin() + 4));
    // The file opens with the information frame, so its own length is where the audio starts.
    ASSERT_TRUE(tagFrame);
    EXPECT_EQ(blocks.DataOffset, std::int64_t(tagFrame->FrameBytes));
    // The packets joined must be exactly the bytes after the information frame, so nothing is lost
    // or repeated across block edges.
    EXPECT_EQ(Concat(blocks.Log.Packets), Bytes(mp3.begin() + tagFrame->FrameBytes, mp3.end()));
    ASSERT_TRUE(blocks.ByteCount);
    // ByteCount is declared by the information frame, yet must equal the sizes actually delivered.
    EXPECT_EQ(*blocks.ByteCount, blocks.Log.PacketBytes);

    const AudioStreamBasicDescription& format = blocks.Log.FormatAtReady;
    EXPECT_EQ(format.SampleRate, fixture.Spec.SampleRate);
    EXPECT_EQ(format.ChannelsPerFrame, std::uint32_t(fixture.Spec.Channels));
    EXPECT_EQ(format.FormatID, AudioFormatMPEGLayer3);
    // 44.1 kHz files are MPEG1 with 1152 frames per packet; 22.05 kHz files are MPEG2 with 576.
    EXPECT_EQ(format.FramesPerPacket, fixture.Spec.SampleRate == 44100 ? 1152u : 576u);

    // Duration comes from the packet count: 59 packets would give 59 × 1152 / 44100 ≈ 1.541 s, and
    // the reported rate must lie within 1% of the byte total × 8 over that.
    const double seconds = double(blocks.Log.Packets.size()) * format.FramesPerPacket / format.SampleRate;
    const double averageBitRate = double(blocks.Log.PacketBytes) * 8 / seconds;
    EXPECT_NEAR(blocks.BitRate, averageBitRate, averageBitRate * 0.01);
    if (!fixture.Spec.Vbr) {
      // For CBR the reported rate must also match the requested rate within 1 kbit/s.
      EXPECT_NEAR(blocks.BitRate, fixture.Spec.BitRateKbps * 1000.0, 1000.0);
    }
  }
}

// The encoder's extension of the information frame, in the LAME layout:
// where its version text starts in the file.
std::size_t EncoderExtensionAt(const Bytes& mp3) {
  // Only the first 1024 bytes are searched, so the text must sit in the information frame near the
  // start; without it the helper throws and the test stops.
  const std::string_view text(reinterpret_cast<const char*>(mp3.data()), std::min<std::size_t>(mp3.size(), 1024));
  const std::size_t at = text.find("LAME");
  if (at == std::string_view::npos) throw std::runtime_error("no encoder extension");
  return at;
}

// Writes the extension's 12-bit delay and padding.
void DeclareDelayAndPadding(Bytes& mp3, unsigned delay, unsigned padding) {
  // The field starts 21 bytes after the text: 12 bits of delay then 12 of padding, high bits
  // first, so delay 576 and padding 100 become 0x24, 0x00, 0x64.
  const std::size_t at = EncoderExtensionAt(mp3) + 21;
  mp3[at] = std::byte(delay >> 4);
  mp3[at + 1] = std::byte(((delay & 0x0F) << 4) | (padding >> 8));
  mp3[at + 2] = std::byte(padding & 0xFF);
}

// The encoder declares 576 frames of delay before the tone and pads it to
// whole frames: the decoder's 529 come on top at the start, the audio is
// the tone's own length, and the three parts make up every decoded frame.
TEST(AudioFileStream, TheInformationFrameDeclaresWhichDecodedFramesAreTheAudio) {
  for (const auto& fixture : kFixtures) {
    SCOPED_TRACE(fixture.Name);
    const Parsed parsed = Parse(EncodeToneMp3(fixture.Spec), 417);
    ASSERT_TRUE(parsed.Table);
    // 576 frames of declared delay plus the decoder's 529 give 1105 priming frames.
    EXPECT_EQ(parsed.Table->PrimingFrames, 576 + 529);
    // The valid frames are the tone's own length, for example 1.5 s × 44100 = 66150.
    EXPECT_EQ(parsed.Table->NumberValidFrames, std::int64_t(std::llround(fixture.Spec.Seconds * fixture.Spec.SampleRate)));
    // The three parts must add up to packets × frames per packet, so the remainder absorbs the
    // padding out to a whole packet.
    EXPECT_EQ(parsed.Table->PrimingFrames + parsed.Table->NumberValidFrames + parsed.Table->RemainderFrames,
              std::int64_t(parsed.Log.Packets.size() * parsed.Format.FramesPerPacket));
  }

  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0});
  // Frames decoded from the unedited one-second file at 1152 per packet; the expected tables below
  // are derived from this total.
  const std::int64_t decoded = std::int64_t(Parse(mp3).Log.Packets.size()) * 1152;
  struct Case {
    const char* Name;
    std::function<void(Bytes&)> Edit;
    std::optional<AudioFilePacketTableInfo> Table;
  };
  // Changing the text hides the extension, so there is no table and no 'pnfo' event. Otherwise
  // priming is the declared delay plus 529, the remainder is the padding minus 529, or zero when
  // the padding is smaller, and the valid count is the rest. Delay 0 and padding 1000 give 529
  // priming, 471 remainder and decoded − 1000 valid.
  const Case cases[] = {
      {"another encoder's text", [](Bytes& b) { b[EncoderExtensionAt(b)] = std::byte{'X'}; }, std::nullopt},
      // Less padding than the decoder's delay: the audio runs to the end of
      // what the packets decode to.
      {"padding under the decoder's delay", [](Bytes& b) { DeclareDelayAndPadding(b, 576, 100); },
       AudioFilePacketTableInfo{decoded - 1105, 1105, 0}},
      {"no delay", [](Bytes& b) { DeclareDelayAndPadding(b, 0, 1000); },
       AudioFilePacketTableInfo{decoded - 1000 - 0, 529, 1000 - 529}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes edited = mp3;
    c.Edit(edited);
    const Parsed parsed = Parse(edited);
    EXPECT_EQ(parsed.Table, c.Table);
    EXPECT_EQ(parsed.Log.Count("pnfo"), c.Table ? 1 : 0);
    EXPECT_TRUE(parsed.ByteCount) << "the counts stand without the extension";
  }
  // Without an information frame nothing declares a table.
  EXPECT_FALSE(Parse(EncodeToneMp3({.Seconds = 1.0, .InfoFrame = false})).Table);
  // More silence declared than the frames decode to: nothing is the audio,
  // so nothing is declared.
  Bytes tooShort = EncodeToneMp3({.Seconds = 0.1});
  // The largest 12-bit values give 4095 + 529 = 4624 priming and 4095 − 529 = 3566 remainder, 8190
  // frames, against roughly 4410 frames of tone.
  DeclareDelayAndPadding(tooShort, 4095, 4095);
  EXPECT_FALSE(Parse(tooShort).Table);
}

TEST(AudioFileStream, SkipsTagsAtHeadAndTail) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0});
  const Parsed bare = Parse(mp3);
  struct Case {
    const char* Name;
    Bytes Head, Tail;
  };
  const Case cases[] = {
      {"ID3v2.3", MelodeckTest::Id3v2Tag(3000, false), {}},
      {"ID3v2.4 with footer", MelodeckTest::Id3v2Tag(3000, true), {}},
      {"large ID3v2", MelodeckTest::Id3v2Tag(300000, false), {}},
      {"two ID3v2 tags", Join({MelodeckTest::Id3v2Tag(100, false), MelodeckTest::Id3v2Tag(700, true)}), {}},
      {"ID3v1 tail", {}, MelodeckTest::Id3v1Tag()},
      {"APE tail", {}, MelodeckTest::ApeTag(5000)},
      {"APE then ID3v1", MelodeckTest::Id3v2Tag(10, false), Join({MelodeckTest::ApeTag(900), MelodeckTest::Id3v1Tag()})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case wraps the same file in head and tail tags; packets and byte count must match the
    // bare parse, and the data offset must move by exactly the head's length.
    const Bytes file = Join({c.Head, mp3, c.Tail});
    for (std::size_t block : {std::size_t(8192), std::size_t(1)}) {
      // Byte-wise parsing is skipped for the file carrying the 300000-byte tag, keeping the run
      // short.
      if (block == 1 && file.size() > 200000) continue;
      const Parsed parsed = Parse(file, block);
      EXPECT_EQ(Summary(parsed.Log.Packets), Summary(bare.Log.Packets));
      EXPECT_EQ(parsed.DataOffset, bare.DataOffset + std::int64_t(c.Head.size()));
      EXPECT_EQ(parsed.ByteCount, bare.ByteCount);
    }
  }
}

TEST(AudioFileStream, FindsSyncMidStreamAndAfterGarbage) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 2.0, .Vbr = true});
  const Bytes all = Concat(Parse(mp3).Log.Packets);

  // A parser started at an arbitrary byte (a seek) delivers whole frames of
  // the stream from the first frame it finds on, through the end.
  for (std::size_t start : {mp3.size() / 2, mp3.size() / 3 + 1, std::size_t(5)}) {
    SCOPED_TRACE(start);
    // Starting mid-file, the delivered bytes must be a suffix of the full packet stream: the
    // partial frame at the cut is dropped and sync is regained on a real frame.
    const Parsed mid = Parse(Bytes(mp3.begin() + std::ptrdiff_t(start), mp3.end()));
    const Bytes tail = Concat(mid.Log.Packets);
    ASSERT_FALSE(tail.empty());
    ASSERT_LE(tail.size(), all.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all.end() - std::ptrdiff_t(tail.size())));
    EXPECT_LT(all.size() - tail.size(), mp3.size() - start + 2000);
    // 'redy' still comes exactly once even though no information frame is seen.
    EXPECT_EQ(mid.Log.Count("redy"), 1);
    EXPECT_FALSE(mid.ByteCount);  // no information frame seen
  }

  // Garbage, with unconfirmed fake frame headers in it, before the stream
  // and between two frames costs no frame. (Garbage that starts with a
  // header right where a frame should follow cannot be told from a frame.)
  std::mt19937 random(7);
  Bytes garbage(5000);
  for (auto& b : garbage) b = std::byte(random() & 0xFF);
  // A zero first byte keeps the garbage from starting with a sync byte right after a frame, the
  // case the comment above says cannot be told apart.
  garbage[0] = std::byte{0};
  // Writes a fake header every 613 bytes from offset 1, nine in 5000 bytes, each of which the
  // parser must discard.
  for (std::size_t i = 1; i + 4 < garbage.size(); i += 613) {
    const Bytes fake = Header(0xFB, 0x90, 0x00);
    std::copy(fake.begin(), fake.end(), garbage.begin() + std::ptrdiff_t(i));
  }
  const Parsed bare = Parse(mp3);
  const std::size_t firstAudio = std::size_t(bare.DataOffset);
  // Byte offset just past the second audio packet, where the second copy of the garbage is spliced
  // in.
  const std::size_t boundary = firstAudio + bare.Log.Packets[0].size() + bare.Log.Packets[1].size();
  const Bytes dirty = Join({garbage, Bytes(mp3.begin(), mp3.begin() + std::ptrdiff_t(boundary)), garbage,
                            Bytes(mp3.begin() + std::ptrdiff_t(boundary), mp3.end())});
  EXPECT_EQ(Summary(Parse(dirty).Log.Packets), Summary(bare.Log.Packets));
  // Three-byte blocks make both the fake and the real headers straddle calls.
  EXPECT_EQ(Summary(Parse(dirty, 3).Log.Packets), Summary(bare.Log.Packets));
}

TEST(AudioFileStream, TruncatedLastFrameAndEmptyStreamsGiveNoPacket) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0});
  const Parsed whole = Parse(mp3);
  // Removing the last 100 bytes leaves the final frame incomplete; it must be withheld while every
  // earlier packet comes out unchanged.
  const Parsed cut = Parse(Bytes(mp3.begin(), mp3.end() - 100));
  ASSERT_EQ(cut.Log.Packets.size(), whole.Log.Packets.size() - 1);
  EXPECT_TRUE(std::equal(cut.Log.Packets.begin(), cut.Log.Packets.end(), whole.Log.Packets.begin()));

  // Inputs holding no usable audio: nothing, a 300-byte head of the file, 20000 bytes with no
  // 0xFF, and a lone ID3v2 tag; none may raise any event.
  for (const Bytes& nothing : {Bytes{}, Bytes(mp3.begin(), mp3.begin() + 300), Bytes(20000, std::byte{0x41}),
                               MelodeckTest::Id3v2Tag(5000, false)}) {
    const Parsed parsed = Parse(nothing);
    EXPECT_TRUE(parsed.Log.Events.empty());
    EXPECT_EQ(parsed.Format, AudioStreamBasicDescription{});  // asked before it is known: all zeros
    EXPECT_EQ(parsed.BitRate, 0u);
    EXPECT_EQ(parsed.DataOffset, -1);
  }
}

TEST(AudioFileStream, WithoutInformationFrameByteCountIsUnknownAndBitRateIsMeasured) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0, .BitRateKbps = 160, .InfoFrame = false});
  const Parsed parsed = Parse(mp3);
  EXPECT_FALSE(parsed.ByteCount);
  EXPECT_EQ(parsed.Log.Count("bcnt"), 0);
  // With no information frame the audio starts at byte 0, and every byte of the file is packet
  // data.
  EXPECT_EQ(parsed.DataOffset, 0);
  EXPECT_EQ(parsed.Log.PacketBytes, mp3.size());
  // The bit rate is then measured from the frames, within 1 kbit/s of the 160 kbit/s encoded.
  EXPECT_NEAR(parsed.BitRate, 160000.0, 1000.0);
}

TEST(AudioFileStream, DiscontinuityDropsThePartialFrameAndResyncs) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0});
  const Parsed whole = Parse(mp3);
  AudioFileStream stream;
  std::vector<Bytes> packets;
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> data, std::span<const AudioStreamPacketDescription> descs) {
    for (const auto& d : descs) {
      const auto p = data.subspan(std::size_t(d.StartOffset), d.DataByteSize);
      packets.emplace_back(p.begin(), p.end());
    }
  });
  const std::size_t half = mp3.size() / 2;
  stream.ParseBytes(std::span(mp3).first(half));
  const std::size_t before = packets.size();
  // The second call restarts at a quarter of the file with the discontinuity flag, so the partial
  // frame held over from the first half must be discarded rather than joined to unrelated bytes.
  stream.ParseBytes(std::span(mp3).subspan(half / 2), true);  // a seek back
  ASSERT_GT(packets.size(), before);
  // Everything after the jump is whole frames of the stream.
  for (std::size_t i = before; i < packets.size(); ++i) {
    // Each packet after the jump must equal some whole packet of the clean parse.
    EXPECT_NE(std::find(whole.Log.Packets.begin(), whole.Log.Packets.end(), packets[i]), whole.Log.Packets.end());
  }
  // Parsing runs on to the end of the file, so the last packet is the file's last frame.
  EXPECT_EQ(packets.back(), whole.Log.Packets.back());
}

TEST(AudioFileStream, CloseFromAHandlerStopsParsing) {
  const Bytes mp3 = EncodeToneMp3({.Seconds = 1.0});
  AudioFileStream stream;
  int batches = 0;
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte>, std::span<const AudioStreamPacketDescription>) {
    ++batches;
    // Close runs inside the first batch handler; the rest of that call and the whole second call
    // must produce no further batch.
    stream.Close();
  });
  stream.ParseBytes(std::span(mp3).first(4000));
  stream.ParseBytes(std::span(mp3).subspan(4000));
  EXPECT_EQ(batches, 1);
  // Constructing a stream with the "WAVE" type code throws invalid_argument.
  EXPECT_THROW(AudioFileStream(FourCC("WAVE")), std::invalid_argument);
}

}  // namespace
}  // namespace AudioToolbox
