// Records of the same blocks released on several threads at once: each
// block's count is shared by all of them, and the last release of a block
// unmaps it while the others go on with theirs (run under TSan).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Melodeck/Mapper/RecordBlocks.h"

namespace {

std::atomic<int> alive{0};

struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  long Mark = 0;
  char Filler[100] = {};
};

TEST(RecordBlocksConcurrencyTest, ThreadsReleaseRecordsOfTheSameBlocksAtOnce) {
  std::vector<std::shared_ptr<Counted>> records;
  {
    SQLite::RecordBlocks blocks;
    for (int i = 0; i < 20'000; ++i) records.push_back(blocks.Make<Counted>());
  }
  constexpr std::size_t threads = 4;
  {
    std::vector<std::jthread> releasing;
    for (std::size_t t = 0; t < threads; ++t) {
      releasing.emplace_back([&records, t] {
        // Interleaved, so every block is released from every thread.
        for (std::size_t i = t; i < records.size(); i += threads) {
          records[i]->Mark = -1;
          records[i].reset();
        }
      });
    }
  }
  EXPECT_EQ(alive.load(), 0);
}

}  // namespace
