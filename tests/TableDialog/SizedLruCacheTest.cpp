#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "TableDialog/SizedLruCache.h"
#include "tests/support/LogCapture.h"

namespace TableDialog {
namespace {

using Picture = std::shared_ptr<int>;  // the value is its size
using Cache = SizedLruCache<std::string, Picture>;

std::size_t SizeOfPicture(const Picture& picture) { return static_cast<std::size_t>(*picture); }

TEST(SizedLruCache, ASizeBoundNeedsASizeFunction) {
  EXPECT_THROW(Cache(4, 100, nullptr), std::invalid_argument);
  EXPECT_NO_THROW(Cache(4, 0, nullptr));
}

TEST(SizedLruCache, TheEntryLimitEvictsTheLeastRecentlyUsedAndLetsItGo) {
  Cache cache(2);
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(1);
  std::weak_ptr<int> watchA = a;
  std::weak_ptr<int> watchB = b;
  cache.Set("a", std::move(a));
  cache.Set("b", std::move(b));
  EXPECT_TRUE(cache.Get("a"));  // b is now the least recently used
  cache.Set("c", std::make_shared<int>(1));
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_TRUE(watchB.expired());  // evicted: the cache held the last reference
  EXPECT_FALSE(cache.Get("b"));

  EXPECT_TRUE(cache.Get("a"));
  EXPECT_TRUE(cache.Get("c"));  // now a is the least recently used
  cache.Set("d", std::make_shared<int>(1));
  EXPECT_TRUE(watchA.expired());
  EXPECT_TRUE(cache.Get("c"));
  EXPECT_TRUE(cache.Get("d"));
}

TEST(SizedLruCache, ReplacingAValueLetsTheOldOneGoButTheSameValueStays) {
  Cache cache(4, 100, SizeOfPicture);
  auto old = std::make_shared<int>(30);
  std::weak_ptr<int> watchOld = old;
  cache.Set("a", old);
  cache.Set("a", old);  // its own value: nothing let go, size unchanged
  EXPECT_EQ(cache.CurrentSize(), 30u);
  old.reset();
  EXPECT_FALSE(watchOld.expired());
  cache.Set("a", std::make_shared<int>(50));
  EXPECT_TRUE(watchOld.expired());
  EXPECT_EQ(cache.CurrentSize(), 50u);
  EXPECT_EQ(cache.Count(), 1u);
}

TEST(SizedLruCache, TheSizeBoundHoldsWhateverIsStored) {
  struct Step {
    std::string key;
    int size;
    std::size_t total;    // afterwards
    std::size_t entries;  // afterwards
  };
  Cache cache(10, 100, SizeOfPicture);
  // Each new value evicts from the least recently used end until it fits; a
  // grown value evicts others but never itself; a value beyond the bound is
  // not stored and drops the key's older value.
  const Step steps[] = {
      {"a", 40, 40, 1}, {"b", 40, 80, 2}, {"c", 30, 70, 2},   // a goes
      {"b", 90, 90, 1},                                       // b grows: c goes
      {"d", 10, 100, 2}, {"e", 1, 11, 2},                     // exactly full, then b goes
      {"e", 101, 10, 1},                                      // too large: e is forgotten
      {"f", 100, 100, 1},                                     // fills it alone
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key + " " + std::to_string(step.size));
    EXPECT_EQ(cache.Set(step.key, std::make_shared<int>(step.size)), step.size <= 100);
    EXPECT_EQ(cache.CurrentSize(), step.total);
    EXPECT_EQ(cache.Count(), step.entries);
  }
  EXPECT_TRUE(cache.Get("f"));
  EXPECT_FALSE(cache.Get("e"));
}

TEST(SizedLruCache, PurgeEmptiesEverything) {
  Cache cache(4, 100, SizeOfPicture);
  auto kept = std::make_shared<int>(20);
  cache.Set("a", kept);
  cache.Set("b", std::make_shared<int>(20));
  cache.Purge();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.CurrentSize(), 0u);
  EXPECT_FALSE(cache.Get("a"));
  EXPECT_EQ(kept.use_count(), 1);
  cache.Set("c", std::make_shared<int>(100));
  EXPECT_EQ(cache.CurrentSize(), 100u);
}

TEST(SizedLruCache, EachNewEntryAndEachEvictionLogsOneLineWithTheTotalsAndNoKey) {
  Cache cache(2, 100, SizeOfPicture);
  MelodeckTest::LogCapture log;
  cache.Set("http://art.test/a?sid=s1", std::make_shared<int>(40));
  cache.Set("http://art.test/b?sid=s2", std::make_shared<int>(40));
  cache.Set("http://art.test/b?sid=s2", std::make_shared<int>(30));  // a replacement is no new entry
  cache.Set("http://art.test/c?sid=s3", std::make_shared<int>(50));  // a goes for the size
  cache.Set("http://art.test/d?sid=s4", std::make_shared<int>(10));  // b goes for the count
  cache.Set("http://art.test/e?sid=s5", std::make_shared<int>(101));  // never stored: nothing said
  const std::vector<std::string> expected = {
      "LRU cache: added an entry, size now 40 in 1 entries",
      "LRU cache: added an entry, size now 80 in 2 entries",
      "LRU cache: evicted an entry, size now 30 in 1 entries",
      "LRU cache: added an entry, size now 80 in 2 entries",
      "LRU cache: evicted an entry, size now 50 in 1 entries",
      "LRU cache: added an entry, size now 60 in 2 entries",
  };
  EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
}  // namespace TableDialog
