#pragma once
// A stand-in for the one player, for tests of the play queue and of what the
// download worker hands it: it plays nothing and writes every call the queue
// makes into a journal shared by all the fake players of a test.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Playback/StreamingPlayer.h"

namespace MelodeckTest {

struct PlayerCall {
  int Player = 0;        // which fake: 1 for the first one made
  std::string What;      // "play", "stream", "pause", "resume", "state", "dispose"
  std::string SongId;    // play, stream; for state: the current song
  std::int64_t Value = 0;  // stream: the start offset; state: the new state
  // stream: the stream's position and (for a cache stream) downloaded bytes
  // when it was handed over; dispose: the position of the player's input.
  std::int64_t StreamPosition = -1;
  std::int64_t Downloaded = -1;
};

class PlayerJournal {
 public:
  void Add(PlayerCall call);
  std::vector<PlayerCall> Calls() const;
  // The calls named `what`, in order.
  std::vector<PlayerCall> Calls(const std::string& what) const;
  int NextSerial();

 private:
  mutable std::mutex mutex_;
  std::vector<PlayerCall> calls_;
  int players_ = 0;
};

class FakeQueuePlayer final : public Melodeck::StreamingPlayer {
 public:
  FakeQueuePlayer(std::shared_ptr<PlayerJournal> journal, std::shared_ptr<Melodeck::PlayerHost> host);

  // Makes fake players writing into `journal`; `host` only satisfies the
  // base class.
  static Melodeck::PlayerFactory Factory(std::shared_ptr<PlayerJournal> journal,
                                         std::shared_ptr<Melodeck::PlayerHost> host);

  void PlaySong(const std::shared_ptr<Melodeck::Song>& song, bool keepOffline) override;
  void PlayStream(std::shared_ptr<Foundation::Stream> stream, const std::shared_ptr<Melodeck::Song>& song,
                  std::int64_t startOffset) override;
  void Pause() override;
  bool Resume() override;
  int State() const noexcept override;
  void SetState(int state) override;
  std::shared_ptr<Foundation::Stream> InputStream() const override;
  // Closes an input it owns (as the real player closes the local file it
  // opened); a handed-over stream stays open.
  void Dispose() override;

  // Gives the player an input, as if it had opened its local file (`owned`)
  // or been handed a stream.
  void SetInput(std::shared_ptr<Foundation::Stream> input, bool owned);
  int Serial() const noexcept { return serial_; }
  // From now on Resume() fails as a player whose output will not start
  // again does: it returns false and the player stays paused.
  void SetResumeFails(bool fails);

 private:
  const std::shared_ptr<PlayerJournal> journal_;
  const int serial_;
  mutable std::mutex mutex_;
  std::shared_ptr<Foundation::Stream> input_;
  bool ownsInput_ = false;
  int state_ = Stopped;
  bool resumeFails_ = false;
};

}  // namespace MelodeckTest
