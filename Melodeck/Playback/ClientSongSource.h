#pragma once
// The song source of the running program: the signed-in service client
// (AppState::CurrentAccount) gives the stream address, and its song request
// runs through the HTTP client as a ranged, streamed GET.
//
// The client is looked up on every call, so a new sign-in takes effect with
// the next song. Without a signed-in client the stream address is refused
// (the worker stops and keeps its queue until a later start).
//
// Threads: called from the download worker thread only, one call at a time;
// holds no state of its own.

#include "Melodeck/Playback/SongSource.h"

namespace Melodeck {

class ClientSongSource final : public SongSource {
 public:
  // MusicServiceBase::GetStreamUrl of the signed-in client, stopped by
  // `abort`; "" for its failure text or when nobody is signed in. Throws what
  // the client throws.
  std::string StreamUrl(const Song& song, const std::shared_ptr<Net::AbortSignal>& abort) override;

  // MusicServiceBase::CreateSongRequest, opened with MusicServiceBase::Http()
  // and read in chunks of OfflineManager::kChunkBytes. A 416 reply reaches
  // `head` like any other (its Content-Range tells the song's length); any
  // other status of 400 or above, a time-out and a body cut short throw
  // Net::HttpException, and so does the request's `abort` (Aborted).
  // Returning false from `head` or `body` drops the connection at once.
  void FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                  const std::shared_ptr<Net::AbortSignal>& abort, const std::function<bool(const SongReplyHead&)>& head,
                  const std::function<bool(std::span<const std::byte>)>& body) override;
};

}  // namespace Melodeck
