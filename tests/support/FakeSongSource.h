#pragma once
// Where the download worker gets a song's bytes, for tests: answers from
// memory in one of three forms, can hold the worker in StreamUrl, and counts
// what the worker asked.
//
// Threads: the worker calls from its thread, the test from its own; every
// member is thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "Melodeck/Playback/SongSource.h"

namespace MelodeckTest {

class FakeSongSource final : public Melodeck::SongSource {
 public:
  enum class Reply {
    // 206 with the bytes from the asked offset, Content-Length and a
    // Content-Range of the whole.
    Ranged,
    // 200 without any length, all the bytes in one piece.
    Unannounced,
    // 200 without any length, 1000-byte pieces until the worker stops taking
    // them (or kMaxPieces have gone out).
    Endless,
  };
  static constexpr int kMaxPieces = 10'000;

  // `url` is what StreamUrl answers.
  FakeSongSource(Reply reply, std::vector<std::byte> bytes, std::string url);

  // While held, the worker waits in StreamUrl.
  void Hold(bool held);

  int UrlsAsked() const { return urlsAsked_; }
  int Fetches() const { return fetches_; }
  // The most FetchRange calls running at once.
  int MaxConcurrentFetches() const { return maxFetching_; }
  // Endless: the pieces sent, and whether the worker refused one.
  int PiecesSent() const { return piecesSent_; }
  bool StoppedByWorker() const { return stoppedByWorker_; }

  std::string StreamUrl(const Melodeck::Song& song, const std::shared_ptr<Net::AbortSignal>& abort) override;
  void FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                  const std::shared_ptr<Net::AbortSignal>& abort,
                  const std::function<bool(const Melodeck::SongReplyHead&)>& head,
                  const std::function<bool(std::span<const std::byte>)>& body) override;

 private:
  void Answer(std::int64_t offset, const std::function<bool(const Melodeck::SongReplyHead&)>& head,
              const std::function<bool(std::span<const std::byte>)>& body);

  const Reply reply_;
  const std::vector<std::byte> bytes_;
  const std::string url_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::atomic<int> urlsAsked_{0};
  std::atomic<int> fetching_{0};
  std::atomic<int> maxFetching_{0};
  std::atomic<int> fetches_{0};
  std::atomic<int> piecesSent_{0};
  std::atomic<bool> stoppedByWorker_{false};
};

}  // namespace MelodeckTest
