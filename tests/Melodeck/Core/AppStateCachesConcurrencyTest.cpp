// Rebuilds on worker threads while other threads read the caches and import,
// with a root controller that reloads the way the screens do: it waits for
// the main thread, which takes the database monitor to draw.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/MainQueue.h"

namespace AppState = Melodeck::AppState;
using Melodeck::LibraryDatabase;

namespace {

// Reloads as the list screens do: on the main thread, reading the database
// there, while the caller waits. Counts the reloads done into `reloads`.
std::shared_ptr<MelodeckTest::FakeMainViewController> MainThreadReloads(std::atomic<int>& reloads) {
  auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
  controller->OnEveryReload([&reloads](MelodeckTest::FakeMainViewController::Member) {
    Foundation::NSRunLoop::Main().InvokeAndWait([&reloads] {
      const auto database = LibraryDatabase::Instance();
      database->Table<Melodeck::Song>().Count();
      ++reloads;
    });
  });
  return controller;
}

class AppStateCachesConcurrency : public MelodeckTest::LibraryFixture {
 private:
  MelodeckTest::ScopedMainQueue mainQueue_;
};

// Checks one snapshot on its own: songs in byte order of title, each song in
// exactly one section, section keys unique.
void CheckSnapshot() {
  const auto songs = AppState::AllSongs();
  for (std::size_t i = 1; i < songs->size(); ++i) ASSERT_LE((*songs)[i - 1]->Title, (*songs)[i]->Title);
  std::set<std::string> keys;
  for (const auto& group : AppState::SongSections()) {
    ASSERT_TRUE(keys.insert(group.Key).second) << group.Key;
    for (const auto& song : group.Members) ASSERT_EQ(song->SectionKey, group.Key);
  }
  for (const auto& group : AppState::ArtistSections()) {
    for (const auto& artist : group.Members) ASSERT_FALSE(artist->Name.empty());
  }
}

}  // namespace

TEST_F(AppStateCachesConcurrency, RebuildsWhileOthersReadAndImport) {
  std::vector<Named> songs;
  std::vector<Named> artists;
  for (int i = 0; i < 200; ++i) {
    const std::string name = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
    songs.emplace_back(name, name.substr(0, 1));
    artists.emplace_back(i % 10 == 0 ? "" : name, name.substr(0, 1));
  }
  AddSongs(songs);
  AddArtists(artists);
  std::atomic<int> reloads{0};
  AppState::SetRootController(MainThreadReloads(reloads));

  constexpr int kRounds = 15;
  constexpr int kImported = 100;
  std::atomic<int> writersLeft{3};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int rebuilder = 0; rebuilder < 2; ++rebuilder) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) AppState::RebuildCaches(round % 2 == 0);
      --writersLeft;
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kImported; ++i) {
      Melodeck::Song song;
      song.Id = "imported-" + std::to_string(i);
      song.Title = "Imported " + std::to_string(i);
      song.SectionKey = "I";
      LibraryDatabase::Instance()->Insert(song);
      if (i % 25 == 0) AppState::RebuildSongs();
    }
    --writersLeft;
  });
  std::atomic<int> readRounds{0};
  for (int reader = 0; reader < 3; ++reader) {
    threads.emplace_back([&] {
      while (!stop.load()) {
        CheckSnapshot();
        ++readRounds;
      }
    });
  }

  EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return writersLeft.load() == 0; }, std::chrono::seconds(120)));
  stop = true;
  for (auto& thread : threads) thread.join();

  AppState::RebuildCaches(true);
  EXPECT_EQ(AppState::AllSongs()->size(), songs.size() + kImported);
  EXPECT_GT(readRounds.load(), 0);
  EXPECT_GT(reloads.load(), 2 * kRounds * 4);
  AppState::SetRootController(nullptr);
}
