#pragma once
// The play queue and play control: what plays now, what plays next, and how
// the user's commands change that. The screens and the program reach the one
// queue through PlayQueue::Shared().
//
// It lives in the playback library because it drives the one StreamingPlayer
// (replacing it on every song change and seek) and hands it cache streams;
// the core keeps only the player slot and the current song (AppState).
//
// The queue: AppState's current song, a prepared next song, UpNext (songs
// lined up explicitly, taken from the front), History (played before the
// current song, oldest first), Pending (the rest of the chosen list) or
// LibraryMode (the queue is AppState::AllSongs). A worker thread prepares the
// next song ahead of time and queues its download at the head of the
// download queue. Songs are told apart by Song::Id, never by object: the
// caches are rebuilt with new objects. A prepared next song that a command
// discards goes back to the list it was taken from, so no song is lost or
// doubled.
//
// Locks, outermost first:
//   commandMutex_  serialises the commands that drive or replace the player,
//                  so that disposing the old player (which joins its read
//                  loop) and starting the new one never interleave between
//                  threads. Held across those joins; never while waiting for
//                  the main thread; never taken by the worker or the player's
//                  threads.
//   mutex_         the queue lock: the queue fields, the busy flag and the
//                  swaps of the player slot and current song. Never held
//                  across DownloadQueue::Enqueue, a main-thread post or a
//                  join. The worker prepares the next song entirely under it,
//                  so a command sees the queue either before or after.
//   The library database's monitor comes after commandMutex_ and is never
//                  taken under mutex_: the commands that choose a list read
//                  it (SongLists::OfAlbum, OfPlaylist) with commandMutex_
//                  held and mutex_ free. A caller must not hold the monitor
//                  while it calls a command.
//
// Threads: every command may be called from any thread. ResumeCurrentStream
// and StopIfCurrent (the download worker's calls) return at once and do
// their work on the main thread, where they check the current song; they
// need a running main queue.
//
// Lifetime: the destructor joins the worker; no command may run then.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Melodeck/Core/AppState.h"

namespace Melodeck {

class CachedAudioStream;

class PlayQueue {
 public:
  // The process's queue.
  static PlayQueue& Shared();

  PlayQueue() = default;
  ~PlayQueue();
  PlayQueue(const PlayQueue&) = delete;
  PlayQueue& operator=(const PlayQueue&) = delete;

  // The commands. Each song change disposes the player, and then its input
  // stream, before the next player starts; the screen notices go to the main
  // thread without waiting.

  // Plays from the songs screen (`wholeLibrary`: the queue is AllSongs) or
  // from an artist's songs (`albumId` SongLists::kAllAlbums) or an album's.
  // A null song starts the list's first; the current song only shows the
  // player. An empty list, or one without the song, does nothing (logged).
  void PlaySongs(const std::shared_ptr<Song>& song, std::int32_t artistId, std::int32_t albumId, bool wholeLibrary);
  void PlayGenre(const std::shared_ptr<Song>& song, std::int32_t genreId);
  void PlayPlaylist(const std::shared_ptr<Song>& song, const Playlist& playlist);
  // Moves on to the prepared next song (waiting for the worker); with none
  // the player stops and the play state false is posted once.
  void Next();
  // Goes back to the last song played; with no history restarts the song.
  void Previous();
  // Pauses, resumes, or plays the current song again when stopped (or when
  // the player cannot resume).
  void PlayPause();
  // Makes `song` the next to play and queues its download first.
  void PlayNext(const std::shared_ptr<Song>& song);
  void ToggleShuffle();
  // Repeat off (0), all (1), one (2), off again; a stored value outside
  // 0..2 counts as off.
  void CycleRepeat();
  // Restarts the current song's stream at `fraction` (0..1) of the whole
  // song, within the bytes already downloaded. Nothing (logged) without a
  // stream or when its length is unknown.
  void SeekCurrentSong(float fraction);
  // The download worker's calls. They return at once: the work happens on
  // the main thread, where the song is checked against the current one.
  // Enough of `song` is cached in `stream` to start playing it: when it is
  // still the current song, the player takes a share of the stream (the
  // worker then leaves disposing it to the player's owner).
  void ResumeCurrentStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream);
  // `song` cannot be downloaded: when it is the current song the player
  // stops (the queue is kept).
  void StopIfCurrent(const std::shared_ptr<Song>& song);
  // `song` cannot be played (its download failed every attempt, or it is no
  // MP3 audio): when it is the current song the user is told (one alert
  // while it is up) and the queue goes on as at the song's end.
  void SkipIfCurrent(const std::shared_ptr<Song>& song);
  // Starts the worker unless a next song is prepared or it is running.
  void StartQueueWorker();

  std::shared_ptr<Song> NextSong() const;
  SongList UpNext() const;
  SongList History() const;
  SongList Pending() const;
  bool LibraryMode() const;
  bool WorkerBusy() const;
  // Whether a worker thread is between its start and its very end: busy
  // preparing, or queueing the prepared song's download and posting its
  // notice, which it does after it stops being busy. Tests wait on it.
  bool WorkerRunning() const;
  // History + 1, and the number of songs the queue holds (AllSongs in
  // library mode), as the player screen shows them.
  int QueuePosition() const;
  int QueueLength() const;
  // Writes the queue to the log (diagnostics).
  void DumpQueue() const;

  // The songs have left the library: they leave UpNext, Pending and History
  // (a prepared next song among them is given up). The current song plays
  // on to its end.
  void ForgetSongs(const SongList& songs);

  // Joins the worker (at exit, with no command running or to come).
  void JoinWorker();
  // Joins the worker and empties the queue (tests, with no command running;
  // call before AppState::ResetForTests).
  void Reset();

 private:
  // Where the prepared next song was taken from, so that a command that
  // discards it can put it back.
  enum class Origin { UpNext, Pending, Library, RepeatOne };
  struct Prepared {
    std::shared_ptr<Song> Item;
    Origin From = Origin::Library;
    std::size_t Index = 0;  // its place in Pending
  };

  // A new list was chosen: fills the queue from `list` starting at `song`
  // (the first when null), makes that song current and returns it; null
  // (logged) when the list is empty or lacks the song: the queue stays as it
  // was.
  // commandMutex_ held.
  std::shared_ptr<Song> ChooseList(const SongList& list, const std::shared_ptr<Song>& song, bool libraryMode);
  // Plays the chosen song, then shows the player and starts the worker.
  // commandMutex_ held (released before the player is shown).
  void StartChosen(std::unique_lock<std::mutex>& command, const std::shared_ptr<Song>& chosen, bool countUse,
                   bool postPlaying);
  // Disposes the player (and then its input stream) and plays `song` on a
  // new one. commandMutex_ held, mutex_ free.
  void StartPlaying(const std::shared_ptr<Song>& song);
  void Seek(const std::unique_lock<std::mutex>& held, float fraction);
  // No next song: the player stops; the play state false is posted once.
  void StopAtEnd();
  // The main thread's halves of the download worker's calls.
  void TakeStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream);
  void StopSong(const std::shared_ptr<Song>& song);
  // The current song cannot be played: the user is told and the queue goes
  // on as at the song's end, unless that would only come back to it.
  void SkipSong(const std::shared_ptr<Song>& song);
  // One alert naming the song, none while an earlier one is still up.
  static void TellCannotPlay(const Song& song);

  void RunWorker();
  // The worker's choice of the next song; mutex_ held.
  std::shared_ptr<Song> PrepareNext(const std::unique_lock<std::mutex>& held);
  std::size_t PickIndex(const std::unique_lock<std::mutex>& held, const SongList& list,
                        const std::shared_ptr<Song>& current);
  // QueueLength; mutex_ held.
  int QueueLength(const std::unique_lock<std::mutex>& held) const;
  // Puts a prepared next song back where it came from; mutex_ held.
  void ReturnPrepared(const std::unique_lock<std::mutex>& held);

  std::mutex commandMutex_;

  mutable std::mutex mutex_;
  std::condition_variable workerDone_;
  // Guarded by mutex_:
  Prepared next_;
  SongList upNext_;
  SongList history_;
  SongList pending_;
  bool libraryMode_ = false;
  bool workerBusy_ = false;
  bool workerRunning_ = false;
  // Songs that could not be played one after the other since a song last
  // started or a list was chosen.
  int skippedInARow_ = 0;
  std::thread worker_;
};

}  // namespace Melodeck
