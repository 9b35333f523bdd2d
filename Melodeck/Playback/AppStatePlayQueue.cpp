// AppState's play-queue members: the process's PlayQueue.

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Playback/PlayQueue.h"

namespace Melodeck {

// Every member here forwards to PlayQueue::Shared(); AppState keeps no play-queue state of its
// own.
void AppState::PlaySongs(const std::shared_ptr<Song>& song, std::int32_t artistId, std::int32_t albumId,
                         bool wholeLibrary) {
  PlayQueue::Shared().PlaySongs(song, artistId, albumId, wholeLibrary);
}
void AppState::PlayGenre(const std::shared_ptr<Song>& song, std::int32_t genreId) {
  PlayQueue::Shared().PlayGenre(song, genreId);
}
void AppState::PlayPlaylist(const std::shared_ptr<Song>& song, const Playlist& playlist) {
  PlayQueue::Shared().PlayPlaylist(song, playlist);
}
void AppState::Next() { PlayQueue::Shared().Next(); }
void AppState::Previous() { PlayQueue::Shared().Previous(); }
void AppState::PlayPause() { PlayQueue::Shared().PlayPause(); }
void AppState::PlayNext(const std::shared_ptr<Song>& song) { PlayQueue::Shared().PlayNext(song); }
void AppState::ToggleShuffle() { PlayQueue::Shared().ToggleShuffle(); }
void AppState::CycleRepeat() { PlayQueue::Shared().CycleRepeat(); }
void AppState::SeekCurrentSong(float fraction) { PlayQueue::Shared().SeekCurrentSong(fraction); }
// Only this and the two methods below check installed playback hooks: when hooks exist and the
// matching function is set, it replaces the PlayQueue call rather than running beside it.
void AppState::ResumeCurrentStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream) {
  // The hooks are fetched once per call, so the test and the call use the same value.
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->ResumeCurrentStream) {
    hooks->ResumeCurrentStream(song, stream);
  } else {
    PlayQueue::Shared().ResumeCurrentStream(song, stream);
  }
}
void AppState::StopIfCurrent(const std::shared_ptr<Song>& song) {
  // Each hook member is tested on its own: installed hooks without StopIfCurrent still fall back
  // to the play queue.
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->StopIfCurrent) {
    hooks->StopIfCurrent(song);
  } else {
    PlayQueue::Shared().StopIfCurrent(song);
  }
}
void AppState::SkipIfCurrent(const std::shared_ptr<Song>& song) {
  // As above, installed hooks without SkipIfCurrent leave the skip to the play queue.
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->SkipIfCurrent) {
    hooks->SkipIfCurrent(song);
  } else {
    PlayQueue::Shared().SkipIfCurrent(song);
  }
}
void AppState::StartQueueWorker() { PlayQueue::Shared().StartQueueWorker(); }

std::shared_ptr<Song> AppState::NextSong() { return PlayQueue::Shared().NextSong(); }
SongList AppState::UpNext() { return PlayQueue::Shared().UpNext(); }
SongList AppState::History() { return PlayQueue::Shared().History(); }
SongList AppState::Pending() { return PlayQueue::Shared().Pending(); }
bool AppState::LibraryMode() { return PlayQueue::Shared().LibraryMode(); }
bool AppState::WorkerBusy() { return PlayQueue::Shared().WorkerBusy(); }
int AppState::QueuePosition() { return PlayQueue::Shared().QueuePosition(); }
int AppState::QueueLength() { return PlayQueue::Shared().QueueLength(); }
void AppState::DumpQueue() { PlayQueue::Shared().DumpQueue(); }
// Stopping maps onto PlayQueue::JoinWorker, the counterpart of StartQueueWorker above.
void AppState::StopQueueWorker() { PlayQueue::Shared().JoinWorker(); }
// Lets tests start each case from the play queue's reset state through AppState, without reaching
// PlayQueue directly.
void AppState::ResetPlayQueueForTests() { PlayQueue::Shared().Reset(); }

}  // namespace Melodeck
