/*
 * Counts each call per Member, and under one mutex keeps the order of reload calls and the play
 * states passed in. Called then runs any reply registered for that member after the lock is
 * released, so a reply can call back into the fake without deadlock.
 */
#include "tests/support/FakeMainViewController.h"

#include <utility>

namespace MelodeckTest {

namespace {

std::size_t IndexOf(FakeMainViewController::Member member) { return static_cast<std::size_t>(member); }

bool IsReload(FakeMainViewController::Member member) {
  // Relies on every reload member coming first in the enum, up to and including ReloadSongs.
  return IndexOf(member) <= IndexOf(FakeMainViewController::Member::ReloadSongs);
}

}  // namespace

void FakeMainViewController::On(Member member, std::function<void()> reply) {
  // replies_ is read without the mutex in Called, so replies should be registered before other
  // threads start making calls.
  replies_[IndexOf(member)] = std::move(reply);
}

void FakeMainViewController::OnEveryReload(const std::function<void(Member)>& reply) {
  constexpr Member kReloads[] = {Member::ReloadPlaylists, Member::ReloadAlbums, Member::ReloadGenres,
                                 Member::ReloadArtists, Member::ReloadSongs};
  for (const Member member : kReloads) {
    // Each wrapper captures its own member, so a single handler can tell the five reloads apart.
    On(member, [reply, member] { reply(member); });
  }
}

int FakeMainViewController::Calls(Member member) const {
  const std::lock_guard lock(mutex_);
  return calls_[IndexOf(member)];
}

std::vector<FakeMainViewController::Member> FakeMainViewController::Reloads() const {
  const std::lock_guard lock(mutex_);
  return reloads_;
}

std::vector<bool> FakeMainViewController::PlayStates() const {
  const std::lock_guard lock(mutex_);
  return playStates_;
}

void FakeMainViewController::UpdatePlayState(bool playing) {
  {
    const std::lock_guard lock(mutex_);
    playStates_.push_back(playing);
  }
  Called(Member::UpdatePlayState);
}

void FakeMainViewController::Called(Member member) {
  {
    const std::lock_guard lock(mutex_);
    ++calls_[IndexOf(member)];
    if (IsReload(member)) reloads_.push_back(member);
  }
  // A member without a reply is only counted.
  if (const auto& reply = replies_[IndexOf(member)]) reply();
}

}  // namespace MelodeckTest
