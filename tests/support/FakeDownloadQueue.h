#pragma once
// The download queue as the player, the play queue and the screens reach it,
// for tests: it records every call, in order, and downloads nothing.
// Thread-safe: the members may be called from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/DownloadQueue.h"

namespace MelodeckTest {

class FakeDownloadQueue final : public Melodeck::DownloadQueue {
 public:
  struct Call {
    bool PlayNow = false;  // else Enqueue
    std::shared_ptr<Melodeck::Song> Song;
    int Index = -1;  // Enqueue's index
  };

  void Enqueue(const std::shared_ptr<Melodeck::Song>& song, int index) override;
  void PlayNow(const std::shared_ptr<Melodeck::Song>& song) override;

  std::vector<Call> Calls() const;
  // The calls as "enqueue ID INDEX" and "play-now ID", in order.
  std::vector<std::string> CallTexts() const;
  // The Enqueue calls as (song identifier, index), in order.
  std::vector<std::pair<std::string, int>> Enqueued() const;
  // The songs of the PlayNow calls, in order.
  std::vector<std::shared_ptr<Melodeck::Song>> PlayNowSongs() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace MelodeckTest
