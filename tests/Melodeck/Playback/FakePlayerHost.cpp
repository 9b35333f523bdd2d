/*
 * Implements the player host for tests. It keeps the current song, records play-now requests and
 * play states in order, places song files under the root's offline and cache folders, and makes
 * output queues. One mutex guards the mutable state, and each getter returns a copy. Unless a test
 * sets a maker, each queue is a FakeOutputQueue whose record is kept here, so it stays readable
 * after the player disposes the queue.
 */
#include "tests/Melodeck/Playback/FakePlayerHost.h"

#include "Melodeck/Records/SongFilePath.h"

namespace MelodeckTest {

// create_directories does nothing for folders that already exist and throws on failure.
FakePlayerHost::FakePlayerHost(const std::filesystem::path& root)
    : offlineFolder_(root / "offline"), cacheFolder_(root / "cache") {
  std::filesystem::create_directories(offlineFolder_);
  std::filesystem::create_directories(cacheFolder_);
}

std::shared_ptr<Melodeck::Song> FakePlayerHost::CurrentSong() const {
  std::lock_guard lock(mutex_);
  return currentSong_;
}

void FakePlayerHost::SetCurrentSong(const std::shared_ptr<Melodeck::Song>& song) {
  std::lock_guard lock(mutex_);
  currentSong_ = song;
}

std::filesystem::path FakePlayerHost::OfflineFile(const Melodeck::Song& song) const {
  return Melodeck::SongFilePath(offlineFolder_, song);
}

std::filesystem::path FakePlayerHost::CacheFile(const Melodeck::Song& song) const {
  return Melodeck::SongFilePath(cacheFolder_, song);
}

void FakePlayerHost::PlayNow(const std::shared_ptr<Melodeck::Song>& song) {
  std::lock_guard lock(mutex_);
  playNow_.push_back(song);
}

void FakePlayerHost::PostPlayState(bool playing) {
  std::lock_guard lock(mutex_);
  playStates_.push_back(playing);
}

// The maker is copied under the lock and called outside it, so it may call back into this host;
// queues it makes are not kept in Queues().
std::unique_ptr<Melodeck::OutputQueue> FakePlayerHost::MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                                                 Melodeck::OutputQueue::Completion completion) {
  QueueMaker maker;
  {
    std::lock_guard lock(mutex_);
    maker = maker_;
  }
  if (maker) return maker(format, std::move(completion));
  // The record is shared between the queue and queues_, so it outlives the queue.
  auto record = std::make_shared<FakeQueueRecord>(format, std::move(completion));
  {
    std::lock_guard lock(mutex_);
    queues_.push_back(record);
  }
  return std::make_unique<FakeOutputQueue>(record);
}

void FakePlayerHost::SetQueueMaker(QueueMaker maker) {
  std::lock_guard lock(mutex_);
  maker_ = std::move(maker);
}

std::vector<std::shared_ptr<Melodeck::Song>> FakePlayerHost::PlayNowRequests() const {
  std::lock_guard lock(mutex_);
  return playNow_;
}

std::vector<bool> FakePlayerHost::PlayStates() const {
  std::lock_guard lock(mutex_);
  return playStates_;
}

std::vector<std::shared_ptr<FakeQueueRecord>> FakePlayerHost::Queues() const {
  std::lock_guard lock(mutex_);
  return queues_;
}

std::shared_ptr<FakeQueueRecord> FakePlayerHost::LastQueue() const {
  std::lock_guard lock(mutex_);
  return queues_.empty() ? nullptr : queues_.back();
}

// Title and artist are fixed; the other fields keep their defaults.
std::shared_ptr<Melodeck::Song> MakeSong(std::string id, std::int32_t durationMs) {
  auto song = std::make_shared<Melodeck::Song>();
  song->Id = std::move(id);
  song->Title = "Tone";
  song->ArtistName = "Generator";
  song->DurationMs = durationMs;
  return song;
}

}  // namespace MelodeckTest
