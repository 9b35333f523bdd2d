#include "Melodeck/Playback/OfflineManager.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/NetworkActivityScope.h"
#include "Melodeck/Service/NetworkReachabilityHelper.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/HoldsMp3Audio.h"
#include "Melodeck/Playback/LocalSongFile.h"
#include "Melodeck/Playback/OfflineCopy.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/PlaybackHooks.h"
#include "Melodeck/Playback/PlaybackTexts.h"
#include "Melodeck/Playback/RangeReplyPlan.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"
#include "Platform/Net/UrlRedaction.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {

namespace {

bool IsHttpAddress(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

bool SameSong(const Song& a, const Song& b) { return a.Id == b.Id; }

// The worker's calls to the play queue, or to the hooks a test installed.
void SendResumeCurrentStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream) {
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->ResumeCurrentStream) {
    hooks->ResumeCurrentStream(song, stream);
  } else {
    PlayQueue::Shared().ResumeCurrentStream(song, stream);
  }
}

void SendStopIfCurrent(const std::shared_ptr<Song>& song) {
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->StopIfCurrent) {
    hooks->StopIfCurrent(song);
  } else {
    PlayQueue::Shared().StopIfCurrent(song);
  }
}

void SendSkipIfCurrent(const std::shared_ptr<Song>& song) {
  if (const auto hooks = InstalledPlaybackHooks(); hooks && hooks->SkipIfCurrent) {
    hooks->SkipIfCurrent(song);
  } else {
    PlayQueue::Shared().SkipIfCurrent(song);
  }
}

}  // namespace

OfflineManager::OfflineManager(std::shared_ptr<SongSource> source) : source_(std::move(source)) {
  if (!source_) {
    throw std::invalid_argument("OfflineManager needs a song source");
  }
}

OfflineManager::~OfflineManager() {
  std::thread worker;
  bool alertShown = false;
  {
    std::unique_lock lock(mutex_);
    stopRequested_ = true;
    shuttingDown_ = true;
    AbortTransferIfPreempted(lock);
    workerStop_.request_stop();
    worker = std::move(worker_);
    alertShown = statusAlertShown_;
  }
  if (alertShown) Invoker().InvokeAndWait([this] { DismissStatusAlert(); });
  if (worker.joinable()) {
    worker.join();
  }
  std::shared_ptr<CachedAudioStream> kept;
  {
    std::lock_guard lock(mutex_);
    kept = std::exchange(suspendedStream_, nullptr);
  }
  EndStream(kept);
}

void OfflineManager::Remove(const std::unique_lock<std::mutex>& held, const Song& song) {
  Foundation::AssertHolds(held, mutex_);
  const auto found =
      std::find_if(queue_.begin(), queue_.end(), [&](const auto& queued) { return SameSong(*queued, song); });
  if (found != queue_.end()) {
    queue_.erase(found);
  }
}

void OfflineManager::Enqueue(const std::unique_lock<std::mutex>& held, const std::shared_ptr<Song>& song, int index) {
  Foundation::AssertHolds(held, mutex_);
  Remove(held, *song);
  if (index < 0 || static_cast<std::size_t>(index) >= queue_.size()) {
    queue_.push_back(song);
  } else {
    queue_.insert(queue_.begin() + index, song);
  }
}

void OfflineManager::Enqueue(const std::shared_ptr<Song>& song, int index) {
  if (!song) {
    throw std::invalid_argument("Enqueue needs a song");
  }
  std::unique_lock lock(mutex_);
  Enqueue(lock, song, index);
  StartWorker(lock);
}

void OfflineManager::PlayNow(const std::shared_ptr<Song>& song) {
  if (!song) {
    throw std::invalid_argument("PlayNow needs a song");
  }
  std::unique_lock lock(mutex_);
  Enqueue(lock, song, 0);
  restartPending_ = true;
  playNowSong_ = song;
  AbortTransferIfPreempted(lock);
  StartWorker(lock);
}

void OfflineManager::Remove(const Song& song) {
  std::unique_lock lock(mutex_);
  Remove(lock, song);
}

std::shared_ptr<Song> OfflineManager::QueueItem(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return index < queue_.size() ? queue_[index] : nullptr;
}

std::size_t OfflineManager::QueueCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void OfflineManager::RequestStop() {
  std::lock_guard lock(mutex_);
  stopRequested_ = true;
}

bool OfflineManager::StopRequested() const {
  std::lock_guard lock(mutex_);
  return stopRequested_;
}

bool OfflineManager::WorkerRunning() const {
  std::lock_guard lock(mutex_);
  return workerRunning_;
}

void OfflineManager::StartWorker() {
  std::unique_lock lock(mutex_);
  StartWorker(lock);
}

void OfflineManager::Suspend() {
  std::thread worker;
  {
    std::unique_lock lock(mutex_);
    suspended_ = true;
    AbortTransferIfPreempted(lock);
    workerStop_.request_stop();
    worker = std::move(worker_);
  }
  if (worker.joinable()) {
    worker.join();
  }
}

void OfflineManager::Resume(QueueOnResume queue) {
  std::shared_ptr<CachedAudioStream> dropped;
  std::shared_ptr<Song> neverStarted;
  {
    std::unique_lock lock(mutex_);
    suspended_ = false;
    if (queue == QueueOnResume::Empty) {
      if (restartPending_) neverStarted = playNowSong_;
      queue_.clear();
      playNowSong_.reset();
      restartPending_ = false;
      dropped = std::exchange(suspendedStream_, nullptr);
      suspendedSong_.reset();
    }
    StartWorker(lock);
  }
  // Its download will not go on: the player hears the song to where it stopped.
  EndStream(dropped);
  // A player still waiting for its song's stream would wait for ever.
  if (neverStarted) SendStopIfCurrent(neverStarted);
}

void OfflineManager::EndStream(const std::shared_ptr<CachedAudioStream>& stream) {
  if (!stream) {
    return;
  }
  try {
    stream->MarkComplete();
  } catch (const std::exception& error) {
    Foundation::Log("Download stream already closed: ", error.what());
  }
}

bool OfflineManager::KeepSuspendedStream(const std::shared_ptr<Song>& song,
                                         const std::shared_ptr<CachedAudioStream>& stream) {
  std::lock_guard lock(mutex_);
  if (!suspended_) {
    return false;
  }
  suspendedSong_ = song;
  suspendedStream_ = stream;
  return true;
}

std::shared_ptr<CachedAudioStream> OfflineManager::TakeSuspendedStream(const Song& song) {
  std::shared_ptr<CachedAudioStream> kept;
  bool sameSong = false;
  {
    std::lock_guard lock(mutex_);
    kept = std::exchange(suspendedStream_, nullptr);
    sameSong = suspendedSong_ && SameSong(*suspendedSong_, song);
    suspendedSong_.reset();
  }
  if (sameSong) {
    return kept;
  }
  EndStream(kept);
  return nullptr;
}

void OfflineManager::StartWorker(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  if (workerRunning_ || suspended_ || queue_.empty()) {
    return;
  }
  // A worker that has decided to stop never takes the lock again: it ends
  // its background task and reports the end with the flags it read then,
  // and a wait of that report on the main thread gives up once stopped. So
  // joining it here cannot wait on us.
  if (worker_.joinable()) {
    workerStop_.request_stop();
    worker_.join();
  }
  stopRequested_ = false;
  workerRunning_ = true;
  workerStop_ = std::stop_source();
  worker_ = std::thread([this, stop = workerStop_.get_token()] { WorkerMain(stop); });
}

bool OfflineManager::ShowStatusAlert() const {
  std::lock_guard lock(mutex_);
  return showStatusAlert_;
}

void OfflineManager::SetShowStatusAlert(bool on) {
  std::lock_guard lock(mutex_);
  showStatusAlert_ = on;
}

Foundation::NSRunLoop& OfflineManager::Invoker() noexcept { return Foundation::NSRunLoop::Main(); }

void OfflineManager::ReportStatus(StatusKind kind, std::string_view text) {
  bool show = false;
  bool shown = false;
  {
    std::lock_guard lock(mutex_);
    show = showStatusAlert_;
    shown = statusAlertShown_;
  }
  ReportStatus(kind, text, show, shown);
}

void OfflineManager::ReportStatus(StatusKind kind, std::string_view text, bool show, bool shown) {
  if (kind == StatusKind::Error) {
    Foundation::Log("Download error: ", text);
  }
  if (!show) {
    if (shown) Invoker().InvokeAndWait([this] { DismissStatusAlert(); });
    return;
  }
  Invoker().InvokeAndWait([this, kind, text = std::string(text)] { UpdateStatus(kind, text); });
}

void OfflineManager::UpdateStatus(StatusKind kind, const std::string& text) {
  if (!statusAlert_) {
    statusAlert_ = std::make_unique<DownloadStatusAlert>(
        std::string(PlaybackTexts::StatusTitle), [this, alive = std::weak_ptr<bool>(alive_)] {
          if (!alive.lock()) return;
          if (statusAlert_) statusAlert_->SetMessage(PlaybackTexts::StatusStoppingMessage);
          RequestStop();
        });
    std::lock_guard lock(mutex_);
    statusAlertShown_ = true;
  }
  const auto showPlain = [](std::string_view title, std::string_view message) {
    UIKit::MakeView<UIKit::UIAlertView>(std::string(title), std::string(message),
                                        std::string(PlaybackTexts::AlertButton))
        ->Show();
  };
  switch (kind) {
    case StatusKind::Progress:
      statusAlert_->SetMessage(text);
      break;
    case StatusKind::Error:
      DismissStatusAlert();
      showPlain(PlaybackTexts::StatusErrorTitle, text);
      break;
    case StatusKind::Finished:
      DismissStatusAlert();
      showPlain(PlaybackTexts::StatusFinishedTitle, PlaybackTexts::StatusFinishedMessage);
      break;
  }
}

void OfflineManager::DismissStatusAlert() {
  if (!statusAlert_) return;
  statusAlert_->Dismiss();
  statusAlert_.reset();
  std::lock_guard lock(mutex_);
  statusAlertShown_ = false;
}

void OfflineManager::OnBackgroundTaskExpired() {
  auto& application = UIKit::UIApplication::SharedApplication();
  UIKit::UILocalNotification notification;
  notification.AlertBody = std::string(kExpiryNotificationText);
  notification.AlertAction = "OK";
  notification.HasAction = true;
  notification.SoundName = UIKit::UILocalNotification::kDefaultSoundName;
  notification.FireDate = Foundation::CurrentClock().WallNow();
  notification.TimeZone = "default";
  application.PresentLocalNotificationNow(notification);
  Foundation::Log("Download background time expired; ", application.BackgroundTimeRemaining(), " s left");
}

void OfflineManager::WorkerMain(std::stop_token stop) {
  Foundation::NameThisThread("offline");
  const Foundation::NSRunLoop::GiveUpScope giveUp(stop);
  Foundation::Log("Download worker started");
  auto& application = UIKit::UIApplication::SharedApplication();
  UIKit::UIBackgroundTaskIdentifier task = UIKit::UIBackgroundTaskInvalid;
  bool showStatus = false;
  bool statusShown = false;
  for (;;) {
    std::shared_ptr<Song> song;
    {
      std::lock_guard lock(mutex_);
      // The one place the worker decides to stop: under the lock, so a song
      // enqueued now either is seen here or starts a new worker. Past it the
      // lock is never taken again (StartWorker joins this thread holding it).
      if (queue_.empty() || stopRequested_ || suspended_) {
        workerRunning_ = false;
        showStatus = showStatusAlert_;
        statusShown = statusAlertShown_;
        break;
      }
      song = queue_.front();
    }
    if (task == UIKit::UIBackgroundTaskInvalid) {
      // The platform may run the handler after the task has ended and the
      // manager is gone, so it uses nothing of the manager.
      task = application.BeginBackgroundTask(&OfflineManager::OnBackgroundTaskExpired);
    }
    ProcessSong(song);
  }
  if (task != UIKit::UIBackgroundTaskInvalid) {
    application.EndBackgroundTask(task);
  }
  ReportStatus(StatusKind::Finished, {}, showStatus, statusShown);
  Foundation::Log("Download worker finished");
}

bool OfflineManager::Preempted(const std::unique_lock<std::mutex>& held, const Song& song) const {
  Foundation::AssertHolds(held, mutex_);
  return shuttingDown_ || suspended_ || (playNowSong_ && !SameSong(*playNowSong_, song));
}

bool OfflineManager::Suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

bool OfflineManager::Preempted(const Song& song) const {
  std::unique_lock lock(mutex_);
  return Preempted(lock, song);
}

std::shared_ptr<Net::AbortSignal> OfflineManager::BeginTransfer(const std::shared_ptr<Song>& song) {
  auto abort = std::make_shared<Net::AbortSignal>();
  std::unique_lock lock(mutex_);
  if (Preempted(lock, *song)) abort->Abort();
  transferAbort_ = abort;
  transferSong_ = song;
  return abort;
}

void OfflineManager::EndTransfer() {
  std::lock_guard lock(mutex_);
  transferAbort_.reset();
  transferSong_.reset();
}

void OfflineManager::AbortTransferIfPreempted(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  if (transferAbort_ && Preempted(held, *transferSong_)) transferAbort_->Abort();
}

bool OfflineManager::RestartPendingFor(const std::unique_lock<std::mutex>& held, const Song& song) const {
  Foundation::AssertHolds(held, mutex_);
  return restartPending_ && playNowSong_ && SameSong(*playNowSong_, song);
}

bool OfflineManager::TakeRestart(const Song& song, CachedAudioStream* stream) {
  std::unique_lock lock(mutex_);
  if (!RestartPendingFor(lock, song)) {
    return false;
  }
  if (stream) {
    // Throws once the stream is disposed, and the restart stays pending.
    stream->DownloadedLength();
  }
  restartPending_ = false;
  return true;
}

void OfflineManager::LeaveQueue(const Song& song) {
  std::unique_lock lock(mutex_);
  Remove(lock, song);
  // A song whose processing has ended is no longer waited for.
  if (playNowSong_ && SameSong(*playNowSong_, song)) {
    playNowSong_.reset();
    restartPending_ = false;
  }
}

void OfflineManager::LeaveQueueUnlessAskedAgain(const Song& song) {
  {
    std::unique_lock lock(mutex_);
    // Its stream went to the player before: a restart pending now is a
    // play-now request made after that, which a new stream must answer.
    if (RestartPendingFor(lock, song)) {
      Foundation::Log("Download asked for again: ", song.ToString());
      return;
    }
  }
  LeaveQueue(song);
}

void OfflineManager::YieldToPlayNow(const Song& song) {
  std::unique_lock lock(mutex_);
  Remove(lock, song);
  if (playNowSong_ && (queue_.empty() || !SameSong(*queue_.front(), *playNowSong_))) {
    Enqueue(lock, playNowSong_, 0);
  }
}

void OfflineManager::StartPlayback(const std::shared_ptr<Song>& song,
                                   const std::shared_ptr<CachedAudioStream>& stream, bool& handedToPlayer) {
  SendResumeCurrentStream(song, stream);
  handedToPlayer = true;
}

bool OfflineManager::FinishWhenAlreadyLocal(const std::shared_ptr<Song>& song) {
  const std::optional<std::filesystem::path> local = LocalSongFile(*song);
  if (!local) {
    return false;
  }
  Foundation::Log("Download skipped, already local: ", song->ToString());
  // A song downloaded in this run and asked for offline afterwards gets its
  // copy from the whole cache file, which the next start would delete.
  if (WantsOfflineCopy(*song) && *local == SongFilePath(AppState::CacheFolder(), *song)) {
    StoreOfflineCopy(*song);
  }
  if (TakeRestart(*song)) {
    auto stream = std::make_shared<CachedAudioStream>(LocalSongFile(*song).value_or(*local), song->ToString());
    stream->MarkComplete();
    bool handed = false;
    StartPlayback(song, stream, handed);
  }
  LeaveQueue(*song);
  return true;
}

bool OfflineManager::WantsOfflineCopy(const Song& song) {
  return song.AvailableOffline || AppSettings::PlaybackOption();
}

void OfflineManager::StoreOfflineCopy(Song& song) {
  const auto cached = SongFilePath(AppState::CacheFolder(), song);
  PlaceOfflineCopy(cached, SongFilePath(AppState::OfflineFolder(), song));
  song.IsDownloaded = true;
  // Only the flag: the worker's object may predate the last refresh, whose
  // titles, moves and counts a whole-row update would revert.
  LibraryDatabase::Instance()->Execute("UPDATE \"Song\" SET \"IsDownloaded\" = 1 WHERE \"Id\" = ?", song.Id);
  std::filesystem::remove(cached);
}

void OfflineManager::QueueMissingOfflineCopies() {
  std::vector<std::shared_ptr<Song>> wanted;
  {
    auto db = LibraryDatabase::Instance();
    wanted = db->Query<Song>("SELECT * FROM \"Song\" WHERE \"AvailableOffline\" = 1 ORDER BY \"Id\"");
  }
  const auto songs = AppState::AllSongs();
  std::unordered_map<std::string_view, std::shared_ptr<Song>> shown;
  for (const auto& song : songs) shown.emplace(song->Id, song);
  for (auto& row : wanted) {
    // The lists' own object, so that they show the copy once it is made.
    const auto found = shown.find(row->Id);
    const std::shared_ptr<Song> song = found != shown.end() ? found->second : row;
    std::error_code error;
    if (song->IsDownloaded && std::filesystem::is_regular_file(SongFilePath(AppState::OfflineFolder(), *song), error)) {
      continue;
    }
    // A copy that has gone is downloaded again, and shown as not there meanwhile.
    song->IsDownloaded = false;
    Foundation::Log("Offline copy missing, queued again: ", song->ToString());
    Enqueue(song, -1);
  }
}

bool OfflineManager::DownloadHoldsAudio(const Song& song) {
  const auto cached = SongFilePath(AppState::CacheFolder(), song);
  try {
    if (HoldsMp3Audio(cached)) {
      return true;
    }
    ReportStatus(StatusKind::Error, "the download of " + song.ToString() + " is not MP3 audio; it is not kept");
  } catch (const std::exception& error) {
    ReportStatus(StatusKind::Error, error.what());
  }
  std::error_code ignored;
  std::filesystem::remove(cached, ignored);
  return false;
}

void OfflineManager::ProcessSong(const std::shared_ptr<Song>& song) {
  Foundation::Log("Download of ", song->ToString());
  try {
    if (FinishWhenAlreadyLocal(song)) {
      return;
    }
  } catch (const std::exception& error) {
    ReportStatus(StatusKind::Error, error.what());
    LeaveQueue(*song);
    return;
  }

  // A download suspended in the middle goes on in the stream the player holds.
  std::shared_ptr<CachedAudioStream> stream = TakeSuspendedStream(*song);
  bool handedToPlayer = stream != nullptr;
  if (!stream) {
    try {
      stream = std::make_shared<CachedAudioStream>(SongFilePath(AppState::CacheFolder(), *song), song->ToString());
    } catch (const std::exception& error) {
      ReportStatus(StatusKind::Error, error.what());
      SendStopIfCurrent(song);
      LeaveQueue(*song);
      return;
    }
  }

  Attempt outcome = Attempt::Failed;
  for (int attempts = 0; attempts < kAttempts;) {
    if (Preempted(*song)) {
      outcome = Attempt::Preempted;
      break;
    }
    outcome = DownloadSong(*stream, stream, song, handedToPlayer);
    if (outcome == Attempt::Done || outcome == Attempt::Refused || outcome == Attempt::Closed) {
      break;
    }
    if (outcome == Attempt::Failed) {
      ++attempts;
      if (!NetworkReachabilityHelper::IsHostReachable(ServiceAddress::Host())) {
        Foundation::CurrentClock().SleepFor(kUnreachablePause);
      }
    }
  }

  switch (outcome) {
    case Attempt::Preempted:
      // The partial cache file stays for a later resume; a suspended song
      // stays queued where it was.
      Foundation::Log("Download preempted: ", song->ToString());
      if (!Suspended()) {
        YieldToPlayNow(*song);
      } else if (handedToPlayer && KeepSuspendedStream(song, stream)) {
        // The player waits in the stream for the rest, which the next
        // attempt at the song pushes into it.
        return;
      }
      break;
    case Attempt::Closed:
      // The player let the song go: nothing more is fetched for it now, and
      // the partial cache file stays for a later resume. A new player that
      // asked for the song again meanwhile gets it with a new stream.
      Foundation::Log("Download stopped, its stream was closed: ", song->ToString());
      LeaveQueueUnlessAskedAgain(*song);
      break;
    case Attempt::Refused:
      // The song stays queued for the next start.
      RequestStop();
      SendStopIfCurrent(song);
      break;
    case Attempt::Failed:
      Foundation::Log("Download failed ", kAttempts, " times: ", song->ToString());
      SendSkipIfCurrent(song);
      LeaveQueue(*song);
      break;
    case Attempt::Done:
      if (!DownloadHoldsAudio(*song)) {
        SendSkipIfCurrent(song);
        LeaveQueue(*song);
        break;
      }
      try {
        if (WantsOfflineCopy(*song)) {
          StoreOfflineCopy(*song);
        }
      } catch (const std::exception& error) {
        // A copy or row update that fails is reported and the song leaves
        // the queue all the same instead of staying at its head: the worker
        // would take it again at once, fetch it whole and fail the same way
        // without end, and no other song would come. It plays from its cache
        // file, and the next start queues it again, as every song marked
        // offline without a copy.
        ReportStatus(StatusKind::Error, error.what());
      }
      song->IsCached = true;
      LeaveQueueUnlessAskedAgain(*song);
      Foundation::Log("Download done: ", song->ToString());
      break;
  }

  EndStream(stream);
  // A stream offered to the play queue is shared with it: the player that
  // took it is disposed with it by the queue, and a share no player took
  // disposes it when the last share goes.
  if (!handedToPlayer) {
    stream->Dispose();
  }
}

OfflineManager::Attempt OfflineManager::DownloadSong(CachedAudioStream& stream,
                                                     const std::shared_ptr<CachedAudioStream>& shared,
                                                     const std::shared_ptr<Song>& song, bool& handedToPlayer) {
  NetworkActivityScope activity;
  try {
    // One abort for the address request and the transfer: a tap on another
    // song stops whichever is waiting.
    const auto abort = BeginTransfer(song);
    struct TransferEnd {
      OfflineManager& manager;
      ~TransferEnd() { manager.EndTransfer(); }
    } transferEnd{*this};
    const std::string url = source_->StreamUrl(*song, abort);
    if (url.empty()) {
      Foundation::Log("Download refused by the service: ", song->ToString());
      return Attempt::Refused;
    }
    // The query holds the token that grants the bytes.
    Foundation::Log("Download address: ", Net::RedactUrl(url));
    if (!IsHttpAddress(url)) {
      Foundation::Log("Download address is not http or https: ", song->ToString());
      return Attempt::Failed;
    }

    const std::int64_t offset = stream.DownloadedLength();
    const std::int64_t cap = AppSettings::DownloadLengthCap();
    RangeReplyPlan plan;
    std::int64_t toSkip = 0;
    bool preempted = false;
    bool overCap = false;

    const auto onHead = [&](const SongReplyHead& head) {
      plan = RangeReplyPlan::For(head, offset, cap);
      if (plan.Kind == RangeReplyPlan::Action::Reject) {
        return false;
      }
      stream.SetTotalLength(plan.TotalLength);
      toSkip = plan.SkipBytes;
      if (plan.Kind == RangeReplyPlan::Action::Write) {
        ReportStatus(StatusKind::Progress, song->ArtistName.ToString() + std::string(PlaybackTexts::StatusSeparator) +
                                               song->Title);
      }
      return plan.Kind == RangeReplyPlan::Action::Write;
    };
    const auto onBody = [&](std::span<const std::byte> piece) {
      const std::size_t skipped = static_cast<std::size_t>(std::min<std::int64_t>(toSkip, std::ssize(piece)));
      toSkip -= static_cast<std::int64_t>(skipped);
      piece = piece.subspan(skipped);
      while (!piece.empty()) {
        if (Preempted(*song)) {
          preempted = true;
          return false;
        }
        const std::int64_t limit = plan.TotalLength >= 0 ? plan.TotalLength : cap;
        const std::int64_t room = limit - stream.Written();
        if (room <= 0) {
          // More than announced: the rest is not the song's.
          overCap = plan.TotalLength < 0;
          return false;
        }
        const std::size_t size = std::min({piece.size(), kChunkBytes, static_cast<std::size_t>(room)});
        stream.Push(piece.first(size));
        piece = piece.subspan(size);
        // Written() is the file's length (only this stream appends to it),
        // without asking the file system on every chunk.
        // Once per song and download: a retried attempt only appends to
        // the stream the player already reads; a new play-now request for
        // this song starts it again.
        if (stream.Written() > kStartThreshold) {
          const bool restart = TakeRestart(*song, &stream);
          if (!handedToPlayer || restart) StartPlayback(song, shared, handedToPlayer);
        }
      }
      return true;
    };
    source_->FetchRange(url, offset, kNoDataTimeout, abort, onHead, onBody);

    if (preempted) {
      return Attempt::Preempted;
    }
    if (plan.Kind == RangeReplyPlan::Action::Reject) {
      Foundation::Log("Download reply refused for ", song->ToString(), ": ", plan.Reason);
      return Attempt::Failed;
    }
    if (overCap) {
      Foundation::Log("Download of ", song->ToString(), " is over the cap of ", cap, " bytes");
      return Attempt::Failed;
    }
    if (plan.Kind == RangeReplyPlan::Action::Write && plan.TotalLength >= 0 &&
        stream.DownloadedLength() < plan.TotalLength) {
      Foundation::Log("Download of ", song->ToString(), " ended at ", stream.DownloadedLength(), " of ", plan.TotalLength,
                      " bytes");
      return Attempt::Failed;
    }
    // Short songs start here, and so does a restart asked for after the
    // threshold was passed.
    const bool restart = TakeRestart(*song, &stream);
    if (!handedToPlayer || restart) StartPlayback(song, shared, handedToPlayer);
    return Attempt::Done;
  } catch (const Foundation::ObjectDisposedException&) {
    return Attempt::Closed;
  } catch (const std::exception& error) {
    // An aborted transfer is a preemption, not a failed attempt.
    if (Preempted(*song)) return Attempt::Preempted;
    Foundation::Log("Download attempt failed for ", song->ToString(), ": ", error.what());
    return Attempt::Failed;
  }
}

}  // namespace Melodeck
