// Several threads importing and querying through LibraryDatabase::Instance():
// the monitor serialises every unit of database work.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Database/SongArtUrl.h"
#include "tests/support/TempAppRoot.h"

namespace {

using Melodeck::Album;
using Melodeck::LibraryDatabase;
using Melodeck::Song;
using SQLite::Col;

TEST(LibraryDatabaseConcurrency, ImportsAndQueriesRunOneAfterTheOther) {
  MelodeckTest::TempAppRoot root;
  LibraryDatabase::Initialize((root.Path() / "library.db").string());
  Album album;
  album.ArtUrl = "//127.0.0.1/art/1=s90";
  LibraryDatabase::Instance()->Insert(album);

  constexpr int kImporters = 2;
  constexpr int kBatches = 20;
  constexpr int kPerBatch = 25;
  // inside counts threads currently within a database section; any thread that enters while
  // another is inside sets overlapped.
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> importing{true};
  auto enter = [&] {
    // fetch_add returns the previous count, so a non-zero value means another thread already holds
    // the database.
    if (inside.fetch_add(1) != 0) overlapped = true;
  };
  auto leave = [&] { inside.fetch_sub(1); };

  // One Song that both readers read and toggle outside the database lock; SongArtUrl on it must
  // keep giving the same address.
  auto shared = std::make_shared<Song>();
  shared->AlbumId = album.Id;

  std::vector<std::thread> threads;
  for (int t = 0; t < kImporters; ++t) {
    threads.emplace_back([&, t] {
      for (int b = 0; b < kBatches; ++b) {
        // The handle from Instance keeps other threads out until it leaves scope, so enter and
        // leave both sit within its lifetime.
        auto db = LibraryDatabase::Instance();
        enter();
        db->RunInTransaction([&] {
          for (int i = 0; i < kPerBatch; ++i) {
            Song song;
            // Ids run from "t0-0" to "t1-499", since b * kPerBatch + i covers 0 to 499, so no two
            // inserts share a key.
            song.Id = "t" + std::to_string(t) + "-" + std::to_string(b * kPerBatch + i);
            song.Title = song.Id;
            // Readers filter on ArtistId 0 and so see only the first importer's songs.
            song.ArtistId = t;
            song.AlbumId = album.Id;
            db->Insert(song);
            // Nested use on the same thread is fine: the monitor is recursive.
            LibraryDatabase::Instance()->Update(song);
          }
        });
        leave();
      }
    });
  }
  std::atomic<int> reads{0};
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&] {
      while (importing) {
        std::vector<std::shared_ptr<Song>> rows;
        {
          auto db = LibraryDatabase::Instance();
          enter();
          rows = db->Table<Song>().Where(Col(&Song::ArtistId) == 0).OrderBy(&Song::Title).ToList();
          // A query sees whole batches only.
          EXPECT_EQ(rows.size() % kPerBatch, 0u);
          leave();
        }
        for (const auto& row : rows) row->AvailableOffline = true;  // flags may be set after the lock
        // The expected value shows the scheme-relative album address gaining "http:" and its
        // "=s90" suffix becoming "=s320-c".
        EXPECT_EQ(Melodeck::SongArtUrl(*shared), "http://127.0.0.1/art/1=s320-c");
        shared->IsCached = !shared->IsCached;
        ++reads;
      }
    });
  }
  for (int t = 0; t < kImporters; ++t) threads[t].join();
  // Cleared only after both importers have joined, so readers run for the whole import.
  importing = false;
  for (std::size_t t = kImporters; t < threads.size(); ++t) threads[t].join();

  EXPECT_FALSE(overlapped);
  EXPECT_GT(reads.load(), 0);
  EXPECT_FALSE(LibraryDatabase::IsLockedByCurrentThread());
  // 2 × 20 × 25 = 1000 songs; the Update after each Insert adds no rows.
  EXPECT_EQ(LibraryDatabase::Instance()->Table<Song>().Count(), kImporters * kBatches * kPerBatch);
}

}  // namespace
