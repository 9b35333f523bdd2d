#pragma once
// The root controller as the core, the player and the screens reach it, for
// tests: it records every call, and a test sets what a member does (its
// reply: wait for the main thread, reload a real screen, throw...).
//
// Threads: the members may be called from any thread, as the real ones are;
// the record is locked. A reply runs on the calling thread after the call is
// recorded, outside the lock (it may wait for the main thread, which may call
// in again). Set the replies before the code under test can call.

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "Melodeck/Core/MainViewController.h"

namespace MelodeckTest {

class FakeMainViewController final : public Melodeck::MainViewController {
 public:
  enum class Member {
    ReloadPlaylists,
    ReloadAlbums,
    ReloadGenres,
    ReloadArtists,
    ReloadSongs,
    ShowPlayer,
    UpdateQueuePosition,
    UpdateTimes,
    UpdatePlayState,
    ShowNoConnectionAlert,
  };
  static constexpr std::size_t kMembers = 10;

  // What `member` does at each call; replaces an earlier reply.
  void On(Member member, std::function<void()> reply);
  // What each of the five reloads does; the reply is told which one runs.
  void OnEveryReload(const std::function<void(Member)>& reply);

  // How often `member` was called.
  int Calls(Member member) const;
  // The calls of the five reloads, in order.
  std::vector<Member> Reloads() const;
  // The arguments of UpdatePlayState, in order.
  std::vector<bool> PlayStates() const;

  void ReloadPlaylists() override { Called(Member::ReloadPlaylists); }
  void ReloadAlbums() override { Called(Member::ReloadAlbums); }
  void ReloadGenres() override { Called(Member::ReloadGenres); }
  void ReloadArtists() override { Called(Member::ReloadArtists); }
  void ReloadSongs() override { Called(Member::ReloadSongs); }
  void ShowPlayer() override { Called(Member::ShowPlayer); }
  void UpdateQueuePosition() override { Called(Member::UpdateQueuePosition); }
  void UpdateTimes(std::string_view, std::string_view, float) override { Called(Member::UpdateTimes); }
  void UpdatePlayState(bool playing) override;
  void ShowNoConnectionAlert() override { Called(Member::ShowNoConnectionAlert); }

 private:
  void Called(Member member);

  std::array<std::function<void()>, kMembers> replies_;
  mutable std::mutex mutex_;
  std::array<int, kMembers> calls_{};
  std::vector<Member> reloads_;
  std::vector<bool> playStates_;
};

}  // namespace MelodeckTest
