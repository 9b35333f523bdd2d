/*
 * Keeps the player's queue of songs: history_ holds those already played, pending_ those left of
 * the chosen list, and upNext_ those the user asked for next. next_ is the one song prepared to
 * follow, which a background worker picks and whose download it queues. Commands take
 * commandMutex_ before mutex_, which guards the lists. Those that change what should follow first
 * give the prepared song back with ReturnPrepared, then restart the worker. In library mode the
 * worker draws from all songs instead of pending_. The download worker's calls are posted to the
 * main run loop, where they act only if their song is still the current one.
 */
#include "Melodeck/Playback/PlayQueue.h"

#include <algorithm>
#include <exception>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/LocalSongFile.h"
#include "Melodeck/Playback/PlaybackTexts.h"
#include "Melodeck/Playback/SeekOffset.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadName.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {

using Foundation::Log;

namespace {

constexpr int kRepeatOff = 0;
constexpr int kRepeatAll = 1;
constexpr int kRepeatOne = 2;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Songs match by Id, not by pointer; a null on either side never matches.
bool SameSong(const std::shared_ptr<Song>& a, const std::shared_ptr<Song>& b) {
  return a && b && a->Id == b->Id;
}

// The first song with a matching Id; kNotFound for a null song or no match.
std::size_t IndexOf(const SongList& list, const std::shared_ptr<Song>& song) {
  if (!song) return kNotFound;
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return SameSong(item, song); });
  return found == list.end() ? kNotFound : static_cast<std::size_t>(found - list.begin());
}

// The stored repeat mode; a value outside 0..2 counts as off.
int RepeatMode() {
  const int mode = AppSettings::RepeatMode();
  return mode >= kRepeatOff && mode <= kRepeatOne ? mode : kRepeatOff;
}

std::string SongText(const std::shared_ptr<Song>& song) { return song ? song->ToString() : std::string("(none)"); }

// Posts a notice to the root controller on the main thread, without waiting.
template <typename Notice>
void PostToController(Notice notice) {
  // The controller is looked up when the work runs, so a notice that finds no controller is
  // dropped.
  Foundation::NSRunLoop::Main().InvokeAsync([notice = std::move(notice)] {
    if (const auto controller = AppState::RootController()) notice(*controller);
  });
}

void PostPlayState(bool playing) {
  PostToController([playing](MainViewController& controller) { controller.UpdatePlayState(playing); });
}

// Disposes the player, then the stream it was handed (a local file the
// player opened itself is closed by its Dispose).
void DisposePlayer(const std::shared_ptr<StreamingPlayer>& player) {
  if (!player) return;
  // The player goes first, so its reading has ended before its input stream is disposed.
  player->Dispose();
  if (const auto input = player->InputStream()) input->Dispose();
}

}  // namespace

PlayQueue& PlayQueue::Shared() {
  // Built on first use and shared by every caller.
  static PlayQueue queue;
  return queue;
}

PlayQueue::~PlayQueue() { Reset(); }

void PlayQueue::JoinWorker() {
  // The worker is moved out under the lock and joined without it, because the worker takes mutex_
  // as its last step and would wait for ever on a lock held by its joiner.
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    worker = std::move(worker_);
  }
  if (worker.joinable()) worker.join();
}

void PlayQueue::Reset() {
  // The worker is joined before the lists are cleared, so a preparation in flight ends before the
  // state is wiped.
  JoinWorker();
  std::lock_guard lock(mutex_);
  next_ = {};
  upNext_.clear();
  history_.clear();
  pending_.clear();
  libraryMode_ = false;
  workerBusy_ = false;
  workerRunning_ = false;
}

// ---- Choosing a list ----

std::shared_ptr<Song> PlayQueue::ChooseList(const SongList& list, const std::shared_ptr<Song>& song,
                                            bool libraryMode) {
  if (list.empty()) {
    Log("Play queue: the chosen list is empty");
    return nullptr;
  }
  // A null song starts the list at its first entry. Example: list [A, B, C, D] with song C gives
  // start 2; C is returned and becomes current, history_ becomes [A, B] and pending_ [D].
  const std::size_t start = song ? IndexOf(list, song) : 0;
  if (start == kNotFound) {
    Log("Play queue: the chosen list does not hold ", song->ToString());
    return nullptr;
  }
  const std::shared_ptr<Song> chosen = list[start];
  std::lock_guard lock(mutex_);
  libraryMode_ = libraryMode;
  // The old list's prepared next song is dropped instead of following the
  // new list: it belongs to the list the user left, and while it stood the
  // worker would prepare nothing of the new one.
  next_ = {};
  upNext_.clear();
  // The worker draws library songs from all songs, so history_ and pending_ are not used.
  if (libraryMode) {
    history_.clear();
    pending_.clear();
  } else {
    // The list goes on after the chosen song, not again from its first one
    // (which would play the songs before the chosen one next), and Previous
    // walks back through the songs before it.
    history_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(start));
    pending_.assign(list.begin() + static_cast<std::ptrdiff_t>(start) + 1, list.end());
  }
  // Set while mutex_ is held, so the worker reads the new current song together with the new
  // lists.
  AppState::SetCurrentSong(chosen);
  return chosen;
}

void PlayQueue::StartChosen(std::unique_lock<std::mutex>& command, const std::shared_ptr<Song>& chosen,
                            bool countUse, bool postPlaying) {
  {
    std::lock_guard lock(mutex_);
    // The count of songs skipped in a row starts over with every new start, so SkipSong measures
    // it against the new queue.
    skippedInARow_ = 0;
  }
  if (countUse) AppState::RegisterRatingUse();
  StartPlaying(chosen);
  if (postPlaying) PostPlayState(true);
  // The caller's command lock is released here, before showing the player and starting the worker,
  // neither of which takes it.
  command.unlock();
  AppState::ShowPlayer();
  StartQueueWorker();
}

void PlayQueue::PlaySongs(const std::shared_ptr<Song>& song, std::int32_t artistId, std::int32_t albumId,
                          bool wholeLibrary) {
  if (song) {
    Log("Play songs from ", song->Title);
  } else {
    Log("Play songs from the start of the list");
  }
  std::unique_lock command(commandMutex_);
  // Choosing the song already playing only brings the player forward; the list is not rebuilt.
  if (song && SameSong(song, AppState::CurrentSong())) {
    command.unlock();
    AppState::ShowPlayer();
    return;
  }
  try {
    // Only the whole library turns library mode on. This path counts a rating use but, unlike the
    // genre and playlist paths, posts no play state.
    const SongList list = wholeLibrary ? *AppState::AllSongs() : SongLists::OfAlbum(artistId, albumId);
    if (const auto chosen = ChooseList(list, song, wholeLibrary)) StartChosen(command, chosen, true, false);
  } catch (const std::exception& error) {
    Log("Play songs failed: ", error.what());
  }
}

void PlayQueue::PlayGenre(const std::shared_ptr<Song>& song, std::int32_t genreId) {
  std::unique_lock command(commandMutex_);
  if (const auto chosen = ChooseList(SongLists::OfGenre(genreId), song, false)) {
    StartChosen(command, chosen, false, true);
  }
}

void PlayQueue::PlayPlaylist(const std::shared_ptr<Song>& song, const Playlist& playlist) {
  std::unique_lock command(commandMutex_);
  try {
    if (const auto chosen = ChooseList(SongLists::OfPlaylist(playlist), song, false)) {
      StartChosen(command, chosen, false, true);
    }
  } catch (const std::exception& error) {
    Log("Play playlist failed: ", error.what());
  }
}

// ---- Transport ----

void PlayQueue::StartPlaying(const std::shared_ptr<Song>& song) {
  // The new player is made before any lock is taken. The swap happens under mutex_, and the old
  // player is disposed after the lock is released, even when MakePlayer returns none.
  const std::shared_ptr<StreamingPlayer> fresh = AppState::MakePlayer();
  std::shared_ptr<StreamingPlayer> old;
  {
    std::lock_guard lock(mutex_);
    old = AppState::Player();
    AppState::SetPlayer(fresh);
  }
  DisposePlayer(old);
  if (!fresh) {
    Log("Play queue: no player to play ", song->ToString());
    return;
  }
  fresh->PlaySong(song, AppSettings::PlaybackOption());
}

void PlayQueue::Next() {
  std::unique_lock command(commandMutex_);
  std::shared_ptr<Song> song;
  {
    std::unique_lock lock(mutex_);
    // Waits only while the worker is still preparing and nothing is prepared yet; if it ends with
    // next_ empty, nothing follows and the player stops.
    workerDone_.wait(lock, [this] { return !workerBusy_ || next_.Item; });
    if (!next_.Item) {
      lock.unlock();
      StopAtEnd();
      return;
    }
    const auto current = AppState::CurrentSong();
    // Under repeat one the current song is also the next, so it is not added to history_;
    // otherwise history_ grows by one with each Next.
    if (RepeatMode() != kRepeatOne && current) history_.push_back(current);
    // Taking next_ leaves it empty, which lets StartQueueWorker prepare the song after.
    song = std::exchange(next_, {}).Item;
    AppState::SetCurrentSong(song);
  }
  AppState::RegisterRatingUse();
  StartPlaying(song);
  command.unlock();
  StartQueueWorker();
}

void PlayQueue::StopAtEnd() {
  const auto player = AppState::Player();
  // No player, or one already stopped: there is nothing to change or announce.
  if (!player || player->State() == StreamingPlayer::Stopped) {
    Log("Play queue: nothing follows; already stopped");
    return;
  }
  Log("Play queue: nothing follows ", SongText(AppState::CurrentSong()));
  player->SetState(StreamingPlayer::Stopped);
  PostPlayState(false);
}

void PlayQueue::Previous() {
  std::unique_lock command(commandMutex_);
  std::shared_ptr<Song> song;
  {
    std::unique_lock lock(mutex_);
    if (!history_.empty()) {
      // The prepared song goes back to its list first, since stepping back changes what should
      // follow.
      ReturnPrepared(lock);
      // The song we leave comes next again.
      if (const auto current = AppState::CurrentSong()) upNext_.insert(upNext_.begin(), current);
      // Example: history_ [A, B] with C playing makes B current and upNext_ [C, ...], so Next
      // returns to C.
      song = history_.back();
      history_.pop_back();
      AppState::SetCurrentSong(song);
    }
  }
  if (!song) {
    // Nothing played before: the song starts again.
    if (AppState::CurrentSong()) Seek(command, 0);
    return;
  }
  StartPlaying(song);
  command.unlock();
  StartQueueWorker();
}

void PlayQueue::PlayPause() {
  std::lock_guard command(commandMutex_);
  const auto player = AppState::Player();
  if (!player) {
    Log("Play queue: no player for play/pause");
    return;
  }
  // Only Playing and Paused have their own branches; any other state plays the current song again
  // from its start on the same player.
  switch (player->State()) {
    case StreamingPlayer::Playing:
      player->Pause();
      break;
    case StreamingPlayer::Paused:
      if (player->Resume()) break;
      // The output would not start again: the song starts afresh on a new
      // one rather than leaving the play button dead.
      Log("Play queue: resume failed, playing the current song again");
      [[fallthrough]];
    default:
      if (const auto current = AppState::CurrentSong()) player->PlaySong(current, AppSettings::PlaybackOption());
      break;
  }
}

void PlayQueue::PlayNext(const std::shared_ptr<Song>& song) {
  if (!song) {
    Log("Play queue: no song to play next");
    return;
  }
  {
    std::lock_guard command(commandMutex_);
    std::unique_lock lock(mutex_);
    // Returned first, so the new song is placed ahead of the prepared one, whichever list that
    // came from.
    ReturnPrepared(lock);
    upNext_.insert(upNext_.begin(), song);
  }
  // Its download comes first.
  if (const auto downloads = AppState::Downloads()) downloads->Enqueue(song, 0);
  StartQueueWorker();
}

void PlayQueue::ToggleShuffle() {
  {
    std::lock_guard command(commandMutex_);
    std::unique_lock lock(mutex_);
    ReturnPrepared(lock);
    // Outside library mode the songs already heard go back to the end of pending_, so they can be
    // picked again; upNext_ is dropped in both modes.
    if (!libraryMode_) pending_.insert(pending_.end(), history_.begin(), history_.end());
    history_.clear();
    upNext_.clear();
    AppSettings::SetShuffle(!AppSettings::Shuffle());
  }
  StartQueueWorker();
}

void PlayQueue::ForgetSongs(const SongList& songs) {
  std::unordered_set<std::string> ids;
  // Ids are gathered before any lock is taken; matching is by Id, so every copy of a song is
  // removed.
  for (const auto& song : songs) ids.insert(song->Id);
  {
    std::lock_guard command(commandMutex_);
    std::unique_lock lock(mutex_);
    // The prepared song goes back first, so it is filtered with the rest; the current song is left
    // alone.
    ReturnPrepared(lock);
    const auto removed = [&](const std::shared_ptr<Song>& song) { return song && ids.contains(song->Id); };
    std::erase_if(upNext_, removed);
    std::erase_if(pending_, removed);
    std::erase_if(history_, removed);
  }
  StartQueueWorker();
}

void PlayQueue::CycleRepeat() {
  {
    std::lock_guard command(commandMutex_);
    std::unique_lock lock(mutex_);
    // The repeat mode decides what PrepareNext picks, so the song prepared under the old mode goes
    // back first. The modes cycle off, all, one, off as 0, 1, 2, 0.
    ReturnPrepared(lock);
    AppSettings::SetRepeatMode((RepeatMode() + 1) % 3);
  }
  StartQueueWorker();
}

// ---- Seeking ----

void PlayQueue::SeekCurrentSong(float fraction) {
  std::unique_lock command(commandMutex_);
  Seek(command, fraction);
}

void PlayQueue::Seek(const std::unique_lock<std::mutex>& held, float fraction) {
  // Holding commandMutex_ is a precondition, checked against the caller's own lock.
  Foundation::AssertHolds(held, commandMutex_);
  const auto player = AppState::Player();
  const auto song = AppState::CurrentSong();
  const auto input = player ? player->InputStream() : nullptr;
  if (!input || !song) {
    Log("Seek: no stream to seek in");
    return;
  }
  try {
    // No target while the stream's length is unknown: the song keeps playing where it was.
    const std::optional<std::int64_t> target = SeekOffset(*input, fraction);
    if (!target) {
      Log("Seek: the length of ", song->ToString(), " is not known yet");
      return;
    }
    const std::int64_t offset = *target;
    auto cached = std::dynamic_pointer_cast<CachedAudioStream>(input);
    // An input that is not a CachedAudioStream means the player reads its own local file.
    if (!cached) {
      // The player reads its own local file, which its Dispose closes: the
      // new player reads the same file through a stream the queue owns. It
      // is opened first, so that a file gone meanwhile leaves the song
      // playing as it was.
      const auto file = LocalSongFile(*song);
      if (!file) {
        Log("Seek: the file of ", song->ToString(), " is gone");
        return;
      }
      cached = std::make_shared<CachedAudioStream>(*file, song->ToString());
      cached->MarkComplete();
    }

    // The old player's read loop ends (and is joined) before the stream
    // moves, so it cannot read past the new position.
    const std::shared_ptr<StreamingPlayer> fresh = AppState::MakePlayer();
    {
      std::lock_guard lock(mutex_);
      AppState::SetPlayer(fresh);
    }
    player->Dispose();
    // Unlike in DisposePlayer, the cached stream is not disposed, because the fresh player goes on
    // reading it from offset.
    cached->Seek(offset, Foundation::SeekOrigin::Begin);
    if (!fresh) {
      Log("Seek: no player");
      return;
    }
    fresh->PlayStream(cached, song, offset);
  } catch (const std::exception& error) {
    Log("Seek failed: ", error.what());
  }
}

// ---- The download worker's calls ----

void PlayQueue::ResumeCurrentStream(const std::shared_ptr<Song>& song,
                                    const std::shared_ptr<CachedAudioStream>& stream) {
  if (!song || !stream) {
    Log("Play queue: no song or stream to resume");
    return;
  }
  // Only the main thread replaces the player or hands it a stream; the
  // posted work holds a share of the stream until it has decided.
  Foundation::NSRunLoop::Main().InvokeAsync([this, song, stream] { TakeStream(song, stream); });
}

void PlayQueue::TakeStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream) {
  std::lock_guard command(commandMutex_);
  // The stream may arrive after the user has moved on; one for another song is dropped.
  if (!SameSong(song, AppState::CurrentSong())) {
    Log("Play queue: stream of ", song->ToString(), " is not for the current song");
    return;
  }
  const auto player = AppState::Player();
  if (!player) {
    Log("Play queue: no player for the stream of ", song->ToString());
    return;
  }
  // The stream plays from its start on the player already in place, not on a new one.
  player->PlayStream(stream, song, 0);
  std::lock_guard lock(mutex_);
  // A song whose stream arrived ends any run of skips.
  skippedInARow_ = 0;
}

void PlayQueue::StopIfCurrent(const std::shared_ptr<Song>& song) {
  if (!song) return;
  Foundation::NSRunLoop::Main().InvokeAsync([this, song] { StopSong(song); });
}

void PlayQueue::StopSong(const std::shared_ptr<Song>& song) {
  std::lock_guard command(commandMutex_);
  if (!SameSong(song, AppState::CurrentSong())) {
    Log("Play queue: cannot download ", song->ToString(), " (not the current song)");
    return;
  }
  Log("Play queue: cannot download the current song ", song->ToString());
  // This runs on the main thread, so the controller is told directly rather than through
  // PostToController.
  if (const auto player = AppState::Player()) player->SetState(StreamingPlayer::Stopped);
  if (const auto controller = AppState::RootController()) controller->UpdatePlayState(false);
}

void PlayQueue::SkipIfCurrent(const std::shared_ptr<Song>& song) {
  if (!song) return;
  Foundation::NSRunLoop::Main().InvokeAsync([this, song] { SkipSong(song); });
}

void PlayQueue::SkipSong(const std::shared_ptr<Song>& song) {
  {
    std::lock_guard command(commandMutex_);
    // Checked under the command lock, which is then released: StopSong and Next take commandMutex_
    // again, and a std::mutex cannot be locked twice by one thread.
    if (!SameSong(song, AppState::CurrentSong())) {
      Log("Play queue: cannot play ", song->ToString(), " (not the current song)");
      return;
    }
  }
  TellCannotPlay(*song);
  bool goOn = false;
  {
    std::unique_lock lock(mutex_);
    // Repeating the one song, or every song of the queue failing in turn,
    // would go round for ever: the queue stops instead.
    goOn = RepeatMode() != kRepeatOne && ++skippedInARow_ < QueueLength(lock);
  }
  if (!goOn) {
    Log("Play queue: cannot play ", song->ToString(), "; nothing playable follows");
    StopSong(song);
    return;
  }
  Log("Play queue: cannot play ", song->ToString(), "; going on with the next song");
  Next();
}

void PlayQueue::TellCannotPlay(const Song& song) {
  // One alert up says it: the songs after it may fail as well.
  static std::weak_ptr<UIKit::UIAlertView> shown;
  // The weak pointer does not keep the alert alive; once it is gone or hidden, the next failure
  // shows a new one.
  if (const auto up = shown.lock(); up && up->Visible()) return;
  auto alert = UIKit::MakeView<UIKit::UIAlertView>(std::string(PlaybackTexts::CannotPlayTitle),
                                                   PlaybackTexts::CannotPlayMessage(song),
                                                   std::string(PlaybackTexts::AlertButton));
  shown = alert;
  alert->Show();
}

// ---- The worker ----

void PlayQueue::StartQueueWorker() {
  std::thread finished;
  {
    std::lock_guard lock(mutex_);
    // There is nothing to do while a song is prepared or a worker is preparing one. The flags are
    // set before the thread exists, so a second caller returns here.
    if (next_.Item || workerBusy_) return;
    workerBusy_ = true;
    workerRunning_ = true;
    // The handle of a worker that has already ended is taken out here and joined below, after the
    // lock is released.
    finished = std::move(worker_);
    try {
      worker_ = std::thread([this] {
        Foundation::NameThisThread("queue");
        RunWorker();
        // workerBusy_ was cleared earlier in RunWorker; workerRunning_ stays true until the
        // download is queued and the notice posted.
        std::lock_guard lock(mutex_);
        workerRunning_ = false;
      });
    } catch (const std::exception& error) {
      // A thread that fails to start leaves both flags cleared, so the next call tries again.
      workerBusy_ = false;
      workerRunning_ = false;
      Log("Play queue: cannot start the worker: ", error.what());
    }
  }
  // A finished worker may still be posting its notice; it takes no lock we hold.
  if (finished.joinable()) finished.join();
}

void PlayQueue::RunWorker() {
  std::shared_ptr<Song> prepared;
  {
    std::unique_lock lock(mutex_);
    try {
      // PrepareNext runs under mutex_, so no command changes the lists while it picks.
      prepared = PrepareNext(lock);
    } catch (const std::exception& error) {
      Log("Play queue worker failed: ", error.what());
    }
    // Cleared even after an exception, so that Next's wait on workerDone_ ends.
    workerBusy_ = false;
  }
  workerDone_.notify_all();
  if (!prepared) return;
  // The download and the notices run without mutex_ held.
  try {
    if (const auto downloads = AppState::Downloads()) downloads->Enqueue(prepared, 0);
  } catch (const std::exception& error) {
    Log("Play queue: cannot queue the download of ", prepared->ToString(), ": ", error.what());
  }
  PostToController([](MainViewController& controller) { controller.UpdateQueuePosition(); });
  DumpQueue();
}

std::shared_ptr<Song> PlayQueue::PrepareNext(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  const auto current = AppState::CurrentSong();
  const int repeat = RepeatMode();
  // Choice order: under repeat one, the current song again; then the front of upNext_; in library
  // mode, a draw from all songs; otherwise a song from pending_. StartQueueWorker runs the worker
  // only while next_ is empty, so a branch that picks nothing leaves it empty.
  if (repeat == kRepeatOne) {
    if (current) next_ = {current, Origin::RepeatOne, 0};
  } else if (!upNext_.empty()) {
    next_ = {upNext_.front(), Origin::UpNext, 0};
    upNext_.erase(upNext_.begin());
  } else if (libraryMode_) {
    const auto all = AppState::AllSongs();
    if (!all.empty()) next_ = {all[PickIndex(held, *all, current)], Origin::Library, 0};
  } else {
    // Example: with history_ [A, B], C current and pending_ empty, pending_ becomes [A, B] and
    // history_ empty; C joins history when Next leaves it.
    if (repeat == kRepeatAll && pending_.empty()) {
      // Start the list again; the history moves back whole, so nothing is
      // doubled.
      pending_ = std::move(history_);
      history_.clear();
    }
    if (!pending_.empty()) {
      const std::size_t index = PickIndex(held, pending_, current);
      // The index is kept so ReturnPrepared can put the song back where it stood.
      next_ = {pending_[index], Origin::Pending, index};
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  return next_.Item;
}

std::size_t PlayQueue::PickIndex(const std::unique_lock<std::mutex>& held, const SongList& list,
                                 const std::shared_ptr<Song>& current) {
  Foundation::AssertHolds(held, mutex_);
  // Callers pass a non-empty list; a count of 0 would make the modulo divide by zero.
  const std::size_t count = list.size();
  const std::size_t at = IndexOf(list, current);
  // In order, the song after the current one, wrapping: count 4 with the current at 3 gives 0. In
  // pending_, the current song was erased when it was prepared, so unless the list holds it twice,
  // the first pending song is chosen.
  if (!AppSettings::Shuffle()) return at == kNotFound ? 0 : (at + 1) % count;
  // Any song of the list may come next, except the current one while
  // another is left. A draw below the count less one would never reach the
  // list's last song, over two songs would always give the first, and could
  // give the current song again.
  if (at == kNotFound || count == 1) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(AppState::Random());
  }
  const std::size_t drawn = std::uniform_int_distribution<std::size_t>(0, count - 2)(AppState::Random());
  // The draw skips over the current song. Example: count 4 with the current at 1 draws 0 to 2, and
  // 0, 1, 2 map to 0, 2, 3.
  return drawn >= at ? drawn + 1 : drawn;
}

void PlayQueue::ReturnPrepared(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  // next_ is emptied in every case; only songs taken from upNext_ or pending_ are put back.
  Prepared prepared = std::exchange(next_, {});
  if (!prepared.Item) return;
  switch (prepared.From) {
    case Origin::UpNext:
      upNext_.insert(upNext_.begin(), prepared.Item);
      break;
    case Origin::Pending:
      // The stored index is clamped to pending_'s size so the insert stays in range. Example:
      // index 5 with two pending songs inserts at the end.
      pending_.insert(pending_.begin() + static_cast<std::ptrdiff_t>(std::min(prepared.Index, pending_.size())),
                      prepared.Item);
      break;
    case Origin::Library:
    case Origin::RepeatOne:
      // Not taken from a list of the queue: nothing to give back.
      break;
  }
}

// ---- Reading the queue ----

std::shared_ptr<Song> PlayQueue::NextSong() const {
  std::lock_guard lock(mutex_);
  return next_.Item;
}

// Each reader returns a copy taken under mutex_, so callers can use it while the queue changes.
SongList PlayQueue::UpNext() const {
  std::lock_guard lock(mutex_);
  return upNext_;
}

SongList PlayQueue::History() const {
  std::lock_guard lock(mutex_);
  return history_;
}

SongList PlayQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

bool PlayQueue::LibraryMode() const {
  std::lock_guard lock(mutex_);
  return libraryMode_;
}

bool PlayQueue::WorkerBusy() const {
  std::lock_guard lock(mutex_);
  return workerBusy_;
}

bool PlayQueue::WorkerRunning() const {
  std::lock_guard lock(mutex_);
  return workerRunning_;
}

int PlayQueue::QueuePosition() const {
  std::lock_guard lock(mutex_);
  // The current song's 1-based place: history_ [A, B] gives 3.
  return static_cast<int>(history_.size()) + 1;
}

int PlayQueue::QueueLength() const {
  std::unique_lock lock(mutex_);
  return QueueLength(lock);
}

int PlayQueue::QueueLength(const std::unique_lock<std::mutex>& held) const {
  Foundation::AssertHolds(held, mutex_);
  // In library mode the length is the whole library; history_ and pending_ are not used there.
  if (libraryMode_) return static_cast<int>(AppState::AllSongs().size());
  const auto current = AppState::CurrentSong();
  std::size_t length = pending_.size() + upNext_.size() + history_.size();
  // Under repeat one the prepared song is the current one: counted once.
  if (next_.Item && !SameSong(next_.Item, current)) ++length;
  // Example: 3 pending, 1 up next, 2 in history, a prepared song and a current one give 8.
  if (current) ++length;
  return static_cast<int>(length);
}

void PlayQueue::DumpQueue() const {
  std::shared_ptr<Song> next;
  SongList upNext;
  SongList history;
  SongList pending;
  bool libraryMode = false;
  {
    // Copies are taken under the lock and written to the log after it is released.
    std::lock_guard lock(mutex_);
    next = next_.Item;
    upNext = upNext_;
    history = history_;
    pending = pending_;
    libraryMode = libraryMode_;
  }
  const auto writeList = [](const char* name, const SongList& songs) {
    Log("  ", name, " (", songs.size(), "):");
    for (const auto& song : songs) Log("    ", song->ToString());
  };
  Log("---- play queue ----");
  Log("  current: ", SongText(AppState::CurrentSong()));
  Log("  next: ", SongText(next));
  Log("  library mode: ", libraryMode ? "yes" : "no");
  writeList("up next", upNext);
  writeList("history", history);
  writeList("pending", pending);
  Log("---- end of play queue ----");
}

}  // namespace Melodeck
