/*
 * Records each Enqueue and PlayNow call in one list under a mutex. Every query copies that list
 * under the mutex and then filters or formats the copy, so string building happens without the
 * lock held.
 */
#include "tests/support/FakeDownloadQueue.h"

#include "Melodeck/Core/Model/Song.h"

namespace MelodeckTest {

void FakeDownloadQueue::Enqueue(const std::shared_ptr<Melodeck::Song>& song, int index) {
  const std::lock_guard lock(mutex_);
  // Only Enqueue stores an index; PlayNow calls keep the default -1.
  calls_.push_back({.PlayNow = false, .Song = song, .Index = index});
}

void FakeDownloadQueue::PlayNow(const std::shared_ptr<Melodeck::Song>& song) {
  const std::lock_guard lock(mutex_);
  calls_.push_back({.PlayNow = true, .Song = song});
}

std::vector<FakeDownloadQueue::Call> FakeDownloadQueue::Calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FakeDownloadQueue::CallTexts() const {
  std::vector<std::string> texts;
  // Iterates a copy returned by Calls(). Each recorded song must be non-null because its Id is
  // read.
  for (const auto& call : Calls()) {
    texts.push_back(call.PlayNow ? "play-now " + call.Song->Id
                                 : "enqueue " + call.Song->Id + " " + std::to_string(call.Index));
  }
  return texts;
}

std::vector<std::pair<std::string, int>> FakeDownloadQueue::Enqueued() const {
  std::vector<std::pair<std::string, int>> enqueued;
  for (const auto& call : Calls()) {
    if (!call.PlayNow) enqueued.emplace_back(call.Song->Id, call.Index);
  }
  return enqueued;
}

std::vector<std::shared_ptr<Melodeck::Song>> FakeDownloadQueue::PlayNowSongs() const {
  std::vector<std::shared_ptr<Melodeck::Song>> songs;
  for (const auto& call : Calls()) {
    if (call.PlayNow) songs.push_back(call.Song);
  }
  return songs;
}

}  // namespace MelodeckTest
