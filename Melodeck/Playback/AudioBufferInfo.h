#pragma once
// One of the player's output buffers: queue memory the read loop fills with
// packets and the output queue plays. Guarded by the player's buffer lock,
// except that the read loop writes a buffer's bytes and descriptions without
// it while the buffer is not InUse (nobody else touches it then).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"

namespace Melodeck {

struct AudioBufferInfo {
  // Where each packet lies in the buffer.
  std::vector<AudioToolbox::AudioStreamPacketDescription> PacketDescriptions;
  // The queue's memory for this buffer.
  std::span<std::byte> Buffer;
  // Bytes used.
  std::uint32_t Filled = 0;
  // Handed to the queue and not yet given back.
  bool InUse = false;
};

}  // namespace Melodeck
