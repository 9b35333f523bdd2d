// Commands from two threads while the play-queue worker runs: no song is
// lost, nothing null enters a list, and every song change disposes exactly
// the player before it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "tests/Melodeck/Playback/PlayQueueFixture.h"

namespace AppState = Melodeck::AppState;

namespace {

class PlayQueueConcurrencyTest : public MelodeckTest::PlayQueueFixture {};

TEST_F(PlayQueueConcurrencyTest, CommandsFromTwoThreadsKeepTheQueueWhole) {
  const std::vector<std::string> ids = {"a", "b", "c", "d", "e"};
  std::vector<MelodeckTest::SongSpec> songs;
  // Track numbers run 1 to 5 in id order, so the album plays a, b, c, d, e; each song's title is
  // its id.
  for (std::size_t i = 0; i < ids.size(); ++i) songs.push_back({ids[i], ids[i], static_cast<std::int32_t>(i + 1)});
  AddSongs(songs);
  Melodeck::AppSettings::SetRepeatMode(1);
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  // A single extra object for e is queued over and over by PlayNext; held keeps ids in a set, so
  // its repeated copies count once.
  const auto extra = Fresh("e");

  constexpr int kRounds = 150;
  // With offsets 0 and 2 the two threads never issue the same command in the same round: while one
  // calls PlayNext the other calls Previous, and Next meets CycleRepeat. 150 rounds give each
  // command 37 or 38 calls per thread.
  const auto drive = [&](int offset) {
    for (int round = 0; round < kRounds; ++round) {
      switch ((round + offset) % 4) {
        case 0:
          Melodeck::PlayQueue::Shared().PlayNext(extra);
          break;
        case 1:
          Melodeck::PlayQueue::Shared().Next();
          break;
        case 2:
          Melodeck::PlayQueue::Shared().Previous();
          break;
        default:
          Melodeck::PlayQueue::Shared().CycleRepeat();
          break;
      }
    }
  };
  std::thread first(drive, 0);
  std::thread second(drive, 2);
  first.join();
  second.join();
  // Joining only ends the commands. The worker may still be preparing a song, so the checks wait
  // for it and for what it posts.
  SettleQueue();

  std::set<std::string> held;
  if (const auto current = AppState::CurrentSong()) held.insert(current->Id);
  if (const auto next = Melodeck::PlayQueue::Shared().NextSong()) held.insert(next->Id);
  for (const auto& list : {Melodeck::PlayQueue::Shared().UpNext(), Melodeck::PlayQueue::Shared().History(), Melodeck::PlayQueue::Shared().Pending()}) {
    for (const auto& song : list) {
      ASSERT_NE(song, nullptr);
      held.insert(song->Id);
    }
  }
  EXPECT_EQ(held, std::set<std::string>(ids.begin(), ids.end())) << "every song of the album is still queued";

  const auto plays = journal_->Calls("play");
  // Plays and disposals must balance. The live player must never be among the disposed ones, and
  // it must have made the last play.
  EXPECT_EQ(journal_->Calls("dispose").size(), plays.size());
  const int current = CurrentPlayer()->Serial();
  for (const auto& call : journal_->Calls("dispose")) EXPECT_NE(call.Player, current);
  EXPECT_EQ(plays.back().Player, current);
}

}  // namespace
