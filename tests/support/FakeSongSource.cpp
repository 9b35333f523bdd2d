/*
 * Serves a song to the download worker from memory. StreamUrl blocks while the test holds it, then
 * returns the fixed URL. FetchRange replies through the worker's head and body callbacks in the
 * form chosen at construction. Atomic counters record URL requests, finished fetches, the peak
 * number of overlapping fetches and the pieces sent.
 */
#include "tests/support/FakeSongSource.h"

#include <utility>

namespace MelodeckTest {

FakeSongSource::FakeSongSource(Reply reply, std::vector<std::byte> bytes, std::string url)
    : reply_(reply), bytes_(std::move(bytes)), url_(std::move(url)) {}

void FakeSongSource::Hold(bool held) {
  {
    const std::lock_guard lock(mutex_);
    held_ = held;
  }
  // Notified outside the lock; the wait in StreamUrl rechecks held_ on every wake.
  released_.notify_all();
}

std::string FakeSongSource::StreamUrl(const Melodeck::Song&, const std::shared_ptr<Net::AbortSignal>&) {
  ++urlsAsked_;
  std::unique_lock lock(mutex_);
  released_.wait(lock, [&] { return !held_; });
  return url_;
}

void FakeSongSource::FetchRange(const std::string&, std::int64_t offset, std::chrono::milliseconds,
                                const std::shared_ptr<Net::AbortSignal>&,
                                const std::function<bool(const Melodeck::SongReplyHead&)>& head,
                                const std::function<bool(std::span<const std::byte>)>& body) {
  const int inside = ++fetching_;
  int seen = maxFetching_.load();
  // Raises the recorded peak to this call's count. A failed compare-exchange reloads seen, and the
  // loop retries only while seen is still lower.
  while (inside > seen && !maxFetching_.compare_exchange_weak(seen, inside)) {
  }
  Answer(offset, head, body);
  ++fetches_;
  --fetching_;
}

void FakeSongSource::Answer(std::int64_t offset, const std::function<bool(const Melodeck::SongReplyHead&)>& head,
                            const std::function<bool(std::span<const std::byte>)>& body) {
  switch (reply_) {
    case Reply::Ranged: {
      const auto rest = std::span(bytes_).subspan(static_cast<std::size_t>(offset));
      // For offset 100 into 1000 bytes, the head carries 206, length 900, start 100 and total
      // 1000; the body goes out only if head returns true.
      if (head({206, std::ssize(rest), offset, std::ssize(bytes_)})) body(rest);
      return;
    }
    case Reply::Unannounced:
      if (head({200, -1, -1, -1})) body(bytes_);
      return;
    case Reply::Endless: {
      if (!head({200, -1, -1, -1})) return;
      const std::vector<std::byte> piece(1000, std::byte{1});
      for (int i = 0; i < kMaxPieces; ++i) {
        ++piecesSent_;
        if (!body(piece)) {
          stoppedByWorker_ = true;
          return;
        }
      }
      return;
    }
  }
}

}  // namespace MelodeckTest
