#pragma once
// The download queue and the offline store: downloads songs one at a time on
// one worker thread into their stream-cache files (CachedAudioStream), starts
// playback once enough of the song the player waits for is in, and copies
// finished songs that are wanted offline into the offline folder.
//
// The queue is a list of songs, head first, compared by Song::Id. The worker
// takes the head, downloads it with a byte range from what the cache file
// already holds (up to five attempts; a 2 s pause on the process clock after
// each failed attempt while the service host is unreachable; never more than
// AppSettings::DownloadLengthCap bytes), and takes the
// next one until the queue is empty or a stop is requested. Playback starts
// once per song and download: a retried attempt only appends. A play-now
// request puts its song at the head and ends the running download of another
// song at once, also one whose transfer is stalled (its request is aborted);
// that song leaves the queue and keeps its partial file. So does a song whose
// stream the player disposed (a song change): no further request is made for
// it, unless the new player asked for that same song again, which then goes
// on downloading into a new stream. A refused stream address stops the worker
// and leaves the song queued. A finished download that is not MP3 audio is
// not kept: neither cached nor copied offline, its file removed, the song
// stopped if it is playing and out of the queue, as after failed attempts.
//
// The worker runs as a platform background task, begun when it takes its
// first song and ended when it stops. When background time runs out, the
// task's expiry handler only posts a local notification saying downloading
// stopped and logs the time left: it uses nothing of the manager (it may run
// after the manager is gone), so the worker goes on and ends the task itself.
//
// Threads: every public member may be called from any thread. One mutex
// guards the queue and the worker's state. It is held for the queue's
// bookkeeping, for firing the running transfer's abort (which only wakes the
// transfer), for asking the song's stream whether it is disposed before a
// restart is handed to it (the stream's own lock comes after this one) and,
// when a new worker starts, for joining the previous one,
// which has let go of it for good by then; never while calling the song
// source, the play queue (whose calls post to the main thread) or its
// test hooks (PlaybackHooks),
// the database or the application.
// Status updates (when the status alert is on) wait for the main thread;
// whoever joins the worker first makes its waits give up, so a join on the
// main thread cannot wait on it.
// Lifetime: the destructor dismisses a status alert still up (on the main
// thread, or not at all once the main queue has stopped), requests a stop, aborts the transfer in progress
// (the stream-address request too) and joins the worker. The worker ends at
// its next check: at once from a transfer, after the rest of a 2 s
// unreachable pause when it is in one; a stream kept at a suspension is then
// ended where its download stopped. The manager holds a share of the song
// source; the playback hooks are process-wide.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <stop_token>
#include <thread>
#include <vector>

#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Playback/DownloadStatusAlert.h"
#include "Melodeck/Playback/SongSource.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Net/AbortSignal.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {

class CachedAudioStream;
class Song;

class OfflineManager final : public DownloadQueue {
 public:
  static constexpr int kAttempts = 5;
  static constexpr std::chrono::milliseconds kUnreachablePause{2000};
  static constexpr std::chrono::milliseconds kNoDataTimeout{50'000};
  static constexpr std::size_t kChunkBytes = 1000;
  // Playback starts once the cache file holds more than this.
  static constexpr std::int64_t kStartThreshold = 10'000;

  // What ReportStatus is told.
  enum class StatusKind { Progress = 0, Error = 1, Finished = 2 };

  explicit OfflineManager(std::shared_ptr<SongSource> source);
  ~OfflineManager() override;
  OfflineManager(const OfflineManager&) = delete;
  OfflineManager& operator=(const OfflineManager&) = delete;

  // Queues `song` at `index` (0 the head, -1 or past the end appends), moving
  // it there when it is queued already, and starts the worker if needed.
  void Enqueue(const std::shared_ptr<Song>& song, int index) override;
  // As Enqueue at the head, and makes `song` the one playback waits for: its
  // playback is (re)started once enough of it is cached.
  void PlayNow(const std::shared_ptr<Song>& song) override;
  // Removes the song's first occurrence from the queue.
  void Remove(const Song& song);
  // The queued song at `index`; null past the end.
  std::shared_ptr<Song> QueueItem(std::size_t index) const;
  std::size_t QueueCount() const;
  // The worker stops after the current song.
  void RequestStop();
  bool StopRequested() const;
  bool WorkerRunning() const;
  // Starts the worker when it is not running and the queue is not empty.
  void StartWorker();
  // For an account change: ends the running download within a chunk (its
  // transfer aborted), keeping the song queued and its partial file, waits
  // for the worker to end, and starts no worker until Resume. A stream the
  // player already reads stays open, its reader waiting for the rest. Not
  // on a thread the playback hooks wait for (the main thread).
  void Suspend();
  // Ends a Suspend and starts the worker for what is queued, the suspended
  // download going on in the stream the player reads; Empty first drops
  // every queued song (the account they came from is gone), ends that
  // stream where its download stopped, and stops the play-now song if its
  // playback had not started (PlayQueue::StopIfCurrent).
  enum class QueueOnResume { Keep, Empty };
  void Resume(QueueOnResume queue);

  // At start: queues every song marked available offline whose offline copy
  // is not on disk (a download the last run did not finish), at the end of
  // the queue. Takes the database monitor; not under any queue lock.
  void QueueMissingOfflineCopies();

  // Whether the download status alert is shown (off unless turned on; the
  // program never turns it on). Under the manager's lock.
  bool ShowStatusAlert() const;
  void SetShowStatusAlert(bool on);
  // What runs the status updates on the main thread: its waiting invoke.
  static Foundation::NSRunLoop& Invoker() noexcept;

  // Progress (the song whose reply has come), errors and the end of the
  // worker. Errors are logged. With the status alert on, the update runs
  // on the main thread and this waits for it: the alert (made on the first
  // update, its button stopping the worker after the current song) shows
  // the progress text; an error or the end replaces it with a plain alert
  // saying so. With it off, an alert still up is dismissed. Not under the
  // manager's lock; on the main thread it runs inline.
  void ReportStatus(StatusKind kind, std::string_view text);
  // The same with the alert's two flags read already (under the lock), for
  // the worker past its decision to stop, which must not take the lock
  // again: a new worker's start joins it while holding the lock.
  void ReportStatus(StatusKind kind, std::string_view text, bool show, bool shown);

  // The text of the notification posted when background time runs out.
  static constexpr std::string_view kExpiryNotificationText = "Downloading stopped: the app was closed.";

 private:
  // Closed: the song's stream was disposed under the download.
  enum class Attempt { Done, Failed, Preempted, Closed, Refused };

  void StartWorker(const std::unique_lock<std::mutex>& held);
  // The worker's waiting invokes give up once `stop` is stopped, so that
  // whoever joins it on the main thread never waits for it in turn.
  void WorkerMain(std::stop_token stop);
  // The status update itself; main thread.
  void UpdateStatus(StatusKind kind, const std::string& text);
  // Dismisses and forgets the status alert, if any; main thread.
  void DismissStatusAlert();
  void ProcessSong(const std::shared_ptr<Song>& song);
  Attempt DownloadSong(CachedAudioStream& stream, const std::shared_ptr<CachedAudioStream>& shared,
                       const std::shared_ptr<Song>& song, bool& handedToPlayer);
  // A song whose file is here already is not downloaded again: it is played
  // from that file when playback waits for it, and a cache file of a song
  // that wants an offline copy is copied offline.
  bool FinishWhenAlreadyLocal(const std::shared_ptr<Song>& song);
  // The song is to be kept offline: the user asked for it, or every
  // download is kept.
  static bool WantsOfflineCopy(const Song& song);
  // Whether the finished download in the song's cache file is MP3 audio.
  // When it is not (an error page sent as a success, say), the file is
  // removed with a log line, so that nothing keeps it as the song and its
  // next download starts afresh instead of resuming after it.
  bool DownloadHoldsAudio(const Song& song);
  // Copies the song's whole cache file offline (PlaceOfflineCopy), marks the
  // row downloaded and deletes the cache file. Throws when any step fails.
  void StoreOfflineCopy(Song& song);
  // The song's processing has ended: it leaves the queue and is no longer
  // the play-now song.
  void LeaveQueue(const Song& song);
  // As LeaveQueue, except when a play-now request for the song came in after
  // its stream was handed to the player: the song then stays at the head, so
  // the worker takes it again and hands the waiting player a new stream (from
  // the file when it is complete). Only for outcomes that handed a stream over.
  void LeaveQueueUnlessAskedAgain(const Song& song);
  // A preempted song leaves the queue; the play-now song stays at the head.
  void YieldToPlayNow(const Song& song);
  // Whether the download of `song` is to end now: another song is waiting
  // to play, the worker is suspended, or the manager is being destroyed.
  bool Preempted(const std::unique_lock<std::mutex>& held, const Song& song) const;
  bool Preempted(const Song& song) const;
  bool Suspended() const;
  // The abort of the transfer for `song` starting now; fired at once when it
  // is preempted already. Cleared by EndTransfer.
  std::shared_ptr<Net::AbortSignal> BeginTransfer(const std::shared_ptr<Song>& song);
  void EndTransfer();
  // Fires the running transfer's abort when its song is preempted.
  void AbortTransferIfPreempted(const std::unique_lock<std::mutex>& held);
  // The download is over for good: a reader of `stream` (null: none) gets the
  // rest and then its end. Logs a stream that is disposed already.
  static void EndStream(const std::shared_ptr<CachedAudioStream>& stream);
  // While the worker is suspended, keeps the stream of the song it was
  // downloading for the next attempt at that song; false once resumed.
  bool KeepSuspendedStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream);
  // The stream kept for `song`, taken out; null when there is none. One kept
  // for another song is ended (EndStream) and dropped.
  std::shared_ptr<CachedAudioStream> TakeSuspendedStream(const Song& song);
  // Whether a (re)start of playback is pending for `song`; mutex_ held.
  bool RestartPendingFor(const std::unique_lock<std::mutex>& held, const Song& song) const;
  // Whether the pending (re)start is for `song`; clears it if so. `stream`,
  // when given, is the one that would answer it: a stream the player has
  // disposed cannot (the restart is then a new player's, asked for after the
  // disposal), so ObjectDisposedException is thrown and the restart stays
  // pending for a new stream.
  bool TakeRestart(const Song& song, CachedAudioStream* stream = nullptr);
  static void StartPlayback(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream,
                     bool& handedToPlayer);
  void Enqueue(const std::unique_lock<std::mutex>& held, const std::shared_ptr<Song>& song, int index);
  // Removes the song's first occurrence; mutex_ held.
  void Remove(const std::unique_lock<std::mutex>& held, const Song& song);
  static void OnBackgroundTaskExpired();

  const std::shared_ptr<SongSource> source_;

  mutable std::mutex mutex_;
  // Guarded by mutex_:
  std::vector<std::shared_ptr<Song>> queue_;
  std::shared_ptr<Song> playNowSong_;
  bool restartPending_ = false;
  bool stopRequested_ = false;
  bool workerRunning_ = false;
  bool showStatusAlert_ = false;
  // A status alert is up (statusAlert_ is set); read by the worker.
  bool statusAlertShown_ = false;
  // Set by the destructor: the download in progress ends at its next chunk.
  bool shuttingDown_ = false;
  // Between Suspend and Resume: as shuttingDown_, but the song stays queued.
  bool suspended_ = false;
  // The song whose download a suspension interrupted after its stream went
  // to the player, and that stream: the next attempt at the song goes on in
  // it, so the player hears the song through. Ended by Resume(Empty), by a
  // song of another download and by destruction.
  std::shared_ptr<Song> suspendedSong_;
  std::shared_ptr<CachedAudioStream> suspendedStream_;
  // The running transfer's song and abort; null between transfers.
  std::shared_ptr<Song> transferSong_;
  std::shared_ptr<Net::AbortSignal> transferAbort_;
  // Stopped before the worker is joined: its waiting invokes give up.
  std::stop_source workerStop_;
  std::thread worker_;

  // Main thread only: the status alert while it is up, and a token its
  // cancel action checks, so a tap after the manager has gone does nothing.
  std::unique_ptr<DownloadStatusAlert> statusAlert_;
  const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Melodeck
