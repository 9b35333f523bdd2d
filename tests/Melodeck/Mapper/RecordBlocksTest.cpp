// Records carved from blocks: each is made and destroyed once, keeps its
// own bytes, and may outlive the RecordBlocks that made it; a block goes
// only with its last record (a block unmapped early crashes the test when
// the records after it are written).

#include "Melodeck/Mapper/RecordBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define LEAK_CHECKED_BUILD 1
#endif

namespace {

using SQLite::RecordBlocks;

std::atomic<int> alive{0};

struct Counted {
  Counted() { ++alive; }
  ~Counted() {
    Mark = -1;  // writes the record's own memory, which must still be mapped
    --alive;
  }
  std::int64_t Mark = 0;
  std::string Text;
  char Filler[200] = {};
};

std::vector<std::shared_ptr<Counted>> MakeMany(std::size_t count) {
  RecordBlocks blocks;
  std::vector<std::shared_ptr<Counted>> records;
  for (std::size_t i = 0; i < count; ++i) {
    auto record = blocks.Make<Counted>();
    record->Mark = static_cast<std::int64_t>(i);
    record->Text = "record " + std::to_string(i);
    records.push_back(std::move(record));
  }
  return records;  // the blocks end here, the records do not
}

TEST(RecordBlocksTest, RecordsOutliveTheirMakerAndGoInAnyOrder) {
  // Enough for many blocks of every size, the largest repeated.
  const std::size_t count = 3 * RecordBlocks::kLargestBlockBytes / sizeof(Counted) + 1'000;
  auto records = MakeMany(count);
  EXPECT_EQ(alive.load(), static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(records[i]->Mark, static_cast<std::int64_t>(i));
    ASSERT_EQ(records[i]->Text, "record " + std::to_string(i));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i].get()) % alignof(Counted), 0u);
  }
  std::mt19937 random(7);
  std::shuffle(records.begin(), records.end(), random);
  for (auto& record : records) {
    record->Text += " kept";  // every record still mapped until its own release
    record.reset();
  }
  EXPECT_EQ(alive.load(), 0);

  // A record kept alone keeps its block; a weak pointer outlives it too.
  auto kept = MakeMany(10);
  std::weak_ptr<Counted> watch = kept[3];
  auto last = kept[3];
  kept.clear();
  EXPECT_EQ(alive.load(), 1);
  last->Text = "still here";
  last.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(alive.load(), 0);
}

#ifdef LEAK_CHECKED_BUILD
// A record's heap texts are reached through its block, as through any heap
// record: records still held (as the list caches hold theirs up to the
// process's end) are not reported as leaked.
TEST(RecordBlocksTest, TextsHeldThroughBlocksAreNotLeaks) {
  auto records = MakeMany(2'000);
  for (auto& record : records) record->Text += std::string(40, '.');  // past the in-place buffer
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

}  // namespace
