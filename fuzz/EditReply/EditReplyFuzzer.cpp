// The reading of the service's replies to library edits: any text either
// reads or fails with the client's bad-reply error, never anything else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Melodeck/Service/EditReply.h"
#include "Melodeck/Service/MusicServiceError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Melodeck::EditReply reply = Melodeck::EditReply::Parse(text);
    // Each member read on its own: one wrong type must not hide another.
    try {
      (void)reply.Confirmation();
    } catch (const Melodeck::MusicServiceError&) {
    }
    try {
      (void)reply.Text("removed");
    } catch (const Melodeck::MusicServiceError&) {
    }
    try {
      for (const auto& entry : reply.Entries("song_id")) {
        if (entry.SongId.size() > size || entry.EntryId.size() > size) __builtin_trap();
      }
    } catch (const Melodeck::MusicServiceError&) {
    }
    (void)reply.Has("removed_list");
  } catch (const Melodeck::MusicServiceError& error) {
    if (error.ErrorKind() != Melodeck::MusicServiceError::Kind::BadReply) __builtin_trap();
  }
  return 0;
}
