#pragma once
// A player host for tests: folders under a temporary app root, a recorded
// download queue and play state, and output queues made by a replaceable
// maker (fake queues by default, kept in Queues()).

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/PlayerHost.h"
#include "tests/Melodeck/Playback/FakeOutputQueue.h"

namespace MelodeckTest {

class FakePlayerHost final : public Melodeck::PlayerHost {
 public:
  using QueueMaker = std::function<std::unique_ptr<Melodeck::OutputQueue>(
      const AudioToolbox::AudioStreamBasicDescription& format, Melodeck::OutputQueue::Completion completion)>;

  // Makes `root`/offline and `root`/cache.
  explicit FakePlayerHost(const std::filesystem::path& root);

  std::shared_ptr<Melodeck::Song> CurrentSong() const override;
  void SetCurrentSong(const std::shared_ptr<Melodeck::Song>& song) override;
  std::filesystem::path OfflineFile(const Melodeck::Song& song) const override;
  std::filesystem::path CacheFile(const Melodeck::Song& song) const override;
  void PlayNow(const std::shared_ptr<Melodeck::Song>& song) override;
  void PostPlayState(bool playing) override;
  std::unique_ptr<Melodeck::OutputQueue> MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                                   Melodeck::OutputQueue::Completion completion) override;

  // Replaces the fake queues (before the player makes one).
  void SetQueueMaker(QueueMaker maker);

  std::vector<std::shared_ptr<Melodeck::Song>> PlayNowRequests() const;
  std::vector<bool> PlayStates() const;
  std::vector<std::shared_ptr<FakeQueueRecord>> Queues() const;
  // The newest fake queue; null before the first.
  std::shared_ptr<FakeQueueRecord> LastQueue() const;

 private:
  const std::filesystem::path offlineFolder_;
  const std::filesystem::path cacheFolder_;
  mutable std::mutex mutex_;
  std::shared_ptr<Melodeck::Song> currentSong_;
  std::vector<std::shared_ptr<Melodeck::Song>> playNow_;
  std::vector<bool> playStates_;
  std::vector<std::shared_ptr<FakeQueueRecord>> queues_;
  QueueMaker maker_;
};

// A song with this identifier and length.
std::shared_ptr<Melodeck::Song> MakeSong(std::string id, std::int32_t durationMs = 60'000);

}  // namespace MelodeckTest
