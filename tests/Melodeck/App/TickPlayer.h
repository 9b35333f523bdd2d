#pragma once
// A player for tests of the now-playing tick and the interruptions: it plays
// nothing; the test sets its state, time, progress and whether it has
// played out its input. Main thread only.

#include <memory>

#include "Melodeck/Playback/StreamingPlayer.h"

namespace MelodeckTest {

class TickPlayer final : public Melodeck::StreamingPlayer {
 public:
  explicit TickPlayer(std::shared_ptr<Melodeck::PlayerHost> host) : StreamingPlayer(std::move(host)) {}

  int State() const noexcept override { return state; }
  void SetState(int value) override { state = value; }
  void Pause() override { state = Paused; }
  bool Resume() override {
    state = Playing;
    return true;
  }
  double CurrentTime() const override { return time; }
  float Progress() const override { return progress; }
  bool PlayedOut() const override { return playedOut; }

  int state = Stopped;
  double time = 0;
  float progress = 0;
  bool playedOut = false;
};

}  // namespace MelodeckTest
