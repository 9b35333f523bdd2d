/*
 * Implements a streaming player that only keeps a state and an input stream under its own mutex,
 * and appends a PlayerCall to a shared PlayerJournal for each call. Each fake takes its serial
 * from the journal when it is made, so the first is 1 and the second 2. A handed stream is kept as
 * not owned, and a test may mark an input as owned through SetInput; Dispose closes and drops only
 * an owned input. Each journal entry is added after the player's lock is released.
 */
#include "tests/Melodeck/Playback/FakeQueuePlayer.h"

#include <exception>
#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/CachedAudioStream.h"

namespace MelodeckTest {
namespace {

// StreamPosition and Downloaded keep their -1 defaults unless the caller sets them.
PlayerCall Call(int player, std::string what, std::string songId = {}, std::int64_t value = 0) {
  PlayerCall call;
  call.Player = player;
  call.What = std::move(what);
  call.SongId = std::move(songId);
  call.Value = value;
  return call;
}

}  // namespace

void PlayerJournal::Add(PlayerCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<PlayerCall> PlayerJournal::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Filters a copy, so the journal's lock is held only while copying.
std::vector<PlayerCall> PlayerJournal::Calls(const std::string& what) const {
  std::vector<PlayerCall> named;
  for (auto& call : Calls()) {
    if (call.What == what) named.push_back(call);
  }
  return named;
}

int PlayerJournal::NextSerial() {
  std::lock_guard lock(mutex_);
  return ++players_;
}

// journal_ is declared before serial_, so it is already set when NextSerial runs.
FakeQueuePlayer::FakeQueuePlayer(std::shared_ptr<PlayerJournal> journal, std::shared_ptr<Melodeck::PlayerHost> host)
    : StreamingPlayer(std::move(host)), journal_(std::move(journal)), serial_(journal_->NextSerial()) {}

Melodeck::PlayerFactory FakeQueuePlayer::Factory(std::shared_ptr<PlayerJournal> journal,
                                                 std::shared_ptr<Melodeck::PlayerHost> host) {
  return [journal = std::move(journal), host = std::move(host)] {
    return std::make_shared<FakeQueuePlayer>(journal, host);
  };
}

void FakeQueuePlayer::PlaySong(const std::shared_ptr<Melodeck::Song>& song, bool /*keepOffline*/) {
  {
    std::lock_guard lock(mutex_);
    state_ = Playing;
  }
  journal_->Add(Call(serial_, "play", song->Id));
}

// Position and downloaded length are read when the stream is handed over; a stream that is not a
// CachedAudioStream leaves Downloaded at -1.
void FakeQueuePlayer::PlayStream(std::shared_ptr<Foundation::Stream> stream,
                                 const std::shared_ptr<Melodeck::Song>& song, std::int64_t startOffset) {
  PlayerCall call = Call(serial_, "stream", song->Id, startOffset);
  call.StreamPosition = stream->Position();
  if (auto* cached = dynamic_cast<Melodeck::CachedAudioStream*>(stream.get())) call.Downloaded = cached->DownloadedLength();
  {
    std::lock_guard lock(mutex_);
    input_ = std::move(stream);
    ownsInput_ = false;
    state_ = Playing;
  }
  journal_->Add(std::move(call));
}

void FakeQueuePlayer::Pause() {
  {
    std::lock_guard lock(mutex_);
    state_ = Paused;
  }
  journal_->Add(Call(serial_, "pause"));
}

// The call is journaled even when it fails; a failed resume leaves the state as it was.
bool FakeQueuePlayer::Resume() {
  bool resumed;
  {
    std::lock_guard lock(mutex_);
    resumed = !resumeFails_;
    if (resumed) state_ = Playing;
  }
  journal_->Add(Call(serial_, "resume"));
  return resumed;
}

void FakeQueuePlayer::SetResumeFails(bool fails) {
  std::lock_guard lock(mutex_);
  resumeFails_ = fails;
}

int FakeQueuePlayer::State() const noexcept {
  std::lock_guard lock(mutex_);
  return state_;
}

void FakeQueuePlayer::SetState(int state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  // The journal gets AppState's current song, not a song held by this player.
  const auto current = Melodeck::AppState::CurrentSong();
  journal_->Add(Call(serial_, "state", current ? current->Id : std::string(), state));
}

std::shared_ptr<Foundation::Stream> FakeQueuePlayer::InputStream() const {
  std::lock_guard lock(mutex_);
  return input_;
}

void FakeQueuePlayer::Dispose() {
  // The position is read before an owned input is disposed.
  PlayerCall call = Call(serial_, "dispose");
  {
    std::lock_guard lock(mutex_);
    try {
      if (input_) call.StreamPosition = input_->Position();
    } catch (const std::exception&) {
      // A stream disposed by its owner has no position.
    }
    if (ownsInput_ && input_) input_->Dispose();
    if (ownsInput_) input_.reset();
    // Clearing ownership means a second Dispose closes nothing; a handed stream stays in input_.
    ownsInput_ = false;
  }
  journal_->Add(std::move(call));
}

void FakeQueuePlayer::SetInput(std::shared_ptr<Foundation::Stream> input, bool owned) {
  std::lock_guard lock(mutex_);
  input_ = std::move(input);
  ownsInput_ = owned;
}

}  // namespace MelodeckTest
