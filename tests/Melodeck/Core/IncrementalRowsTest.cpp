#include "Melodeck/Core/IncrementalRows.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/PipelinedSort.h"
#include "tests/Melodeck/Core/LibraryFixture.h"

using Melodeck::Artist;
using Melodeck::IncrementalRows;
using Melodeck::LibraryDatabase;
using Melodeck::RowWrites;
using MelodeckTest::LibraryFixture;

namespace {

// Artists listed by name; a nameless one is left out.
std::optional<std::string> NameOf(const Artist& artist) {
  if (artist.Name.empty()) return std::nullopt;
  return artist.Name;
}
std::int32_t IdOf(const Artist& artist) { return artist.Id; }
using ArtistRows = IncrementalRows<Artist, std::string, std::int32_t>;

// One written row: its id, its name as written, and whether it was new.
struct Write {
  std::int32_t Id;
  std::string Name;
  bool Inserted;
};
using Batch = std::vector<Write>;

// The table the rows stand for, with the write count left as it is: every
// report then follows on from the last and the rebuilds merge.
class Table {
 public:
  std::vector<std::shared_ptr<Artist>> ReadAll(LibraryDatabase&) const {
    std::vector<std::shared_ptr<Artist>> rows;
    for (const auto& [id, row] : rows_) rows.push_back(row);
    return rows;
  }

  // Writes `batch` and reports it; `gap` reports it as beginning after
  // writes nobody reported.
  void Commit(ArtistRows& cache, const Batch& batch, bool gap = false) {
    RowWrites<Artist> writes;
    for (const Write& write : batch) writes.Add(Put(write), write.Inserted);
    auto database = LibraryDatabase::Instance();
    const std::int64_t count = database->WriteCount();
    cache.Note(gap ? count - 1 : count, count, std::move(writes));
  }

  // Writes a row without reporting it.
  std::shared_ptr<Artist> Put(const Write& write) {
    auto row = std::make_shared<Artist>();
    row->Id = write.Id;
    row->Name = write.Name;
    rows_[write.Id] = row;
    return row;
  }

 private:
  std::map<std::int32_t, std::shared_ptr<Artist>> rows_;
};

// Rows were written that no report describes (with the monitor held, as the
// database's own callers do).
void NoteUnreported(ArtistRows& cache) {
  auto database = LibraryDatabase::Instance();
  cache.NoteUnreportedWrites();
}

std::vector<std::string> Listed(ArtistRows& cache, const Table& table) {
  std::uint64_t generation = 0;
  std::vector<std::string> names;
  for (const auto& row : cache.Rebuild([&](LibraryDatabase& db) { return table.ReadAll(db); }, generation)) {
    names.push_back(row->Name + "#" + std::to_string(row->Id));
  }
  return names;
}

// The threads of this process.
std::size_t ThreadCount() {
  std::size_t threads = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) threads += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return threads;
}

using IncrementalRowsTest = LibraryFixture;

// Each case starts from the rows of `first` read whole, then merges the
// batches that follow (rebuilt after each one, or once at the end), and must
// list what a full read of the same table lists.
TEST_F(IncrementalRowsTest, MergedBatchesListWhatAFullReadLists) {
  struct Case {
    const char* name;
    Batch first;
    std::vector<Batch> batches;
  } cases[] = {
      {"inserts between kept rows", {{1, "b", true}, {2, "d", true}}, {{{3, "a", true}, {4, "c", true}, {5, "e", true}}}},
      {"equal names by id", {{2, "x", true}}, {{{1, "x", true}, {3, "x", true}}}},
      {"a renamed row moves", {{1, "a", true}, {2, "m", true}}, {{{1, "z", false}}}},
      {"a row emptied leaves, one named joins", {{1, "a", true}, {2, "", true}}, {{{1, "", false}, {2, "b", false}}}},
      {"inserted then updated in later batches", {{1, "m", true}}, {{{2, "a", true}}, {{2, "z", false}}}},
      {"written twice in one batch", {{1, "m", true}}, {{{2, "a", true}, {2, "q", false}}}},
      {"updated twice over batches", {{1, "m", true}}, {{{1, "b", false}}, {{1, "y", false}}, {{3, "c", true}}}},
  };
  for (const Case& test : cases) {
    for (const bool rebuildEachBatch : {true, false}) {
      SCOPED_TRACE(std::string(test.name) + (rebuildEachBatch ? ", rebuilt after each batch" : ", rebuilt once"));
      ArtistRows merged(NameOf, IdOf);
      Table table;
      table.Commit(merged, test.first);
      NoteUnreported(merged);
      Listed(merged, table);
      for (const Batch& batch : test.batches) {
        table.Commit(merged, batch);
        if (rebuildEachBatch) Listed(merged, table);
      }
      ArtistRows read(NameOf, IdOf);
      EXPECT_EQ(Listed(merged, table), Listed(read, table));
    }
  }
}

// Whatever breaks the chain of reports, the next rebuild reads the table:
// rows written without a report are listed too.
TEST_F(IncrementalRowsTest, ABrokenChainOfReportsMakesTheNextRebuildReadTheTable) {
  enum class Break { Gap, Unreported, FailedRead };
  for (const Break broken : {Break::Gap, Break::Unreported, Break::FailedRead}) {
    SCOPED_TRACE(static_cast<int>(broken));
    ArtistRows merged(NameOf, IdOf);
    Table table;
    table.Commit(merged, {{1, "b", true}});
    NoteUnreported(merged);
    Listed(merged, table);

    table.Put({2, "a", true});
    if (broken == Break::Gap) table.Commit(merged, {{3, "c", true}}, true);
    if (broken == Break::Unreported) NoteUnreported(merged);
    if (broken == Break::FailedRead) {
      NoteUnreported(merged);
      std::uint64_t generation = 0;
      EXPECT_THROW(merged.Rebuild([](LibraryDatabase&) -> std::vector<std::shared_ptr<Artist>> {
        throw std::runtime_error("disk error");
      }, generation), std::runtime_error);
    }
    table.Commit(merged, {{4, "d", true}});
    ArtistRows read(NameOf, IdOf);
    EXPECT_EQ(Listed(merged, table), Listed(read, table));
    EXPECT_EQ(Listed(merged, table).front(), "a#2");
  }
}

// A read that hands its rows over one by one is sorted while it goes on:
// several runs' worth of rows with many equal names, names beyond ASCII and
// nameless rows list as the plain sort of the same rows lists them. A read
// that fails part-way publishes nothing, leaves no sorting thread behind,
// and the next rebuild reads the table again.
TEST_F(IncrementalRowsTest, ARowByRowReadListsWhatAPlainSortLists) {
  using Sorter = Melodeck::PipelinedSort<int, bool (*)(const int&, const int&)>;
  const std::size_t count = 5 * Sorter::kRunLength + 321;
  const std::string names[] = {"", "a", "B", "\xC3\xA9t\xC3\xA9", "Light the Meadow", "Light the", "\xE6\x97\xA5\xE6\x9C\xAC",
                               "light", "\xF0\x9F\x8E\xB5 Tune", "Light the Meadow (Live)"};
  std::vector<std::shared_ptr<Artist>> rows;
  for (std::size_t i = 0; i < count; ++i) {
    auto row = std::make_shared<Artist>();
    row->Id = static_cast<std::int32_t>((i * 7919) % count);  // unique, not in name order
    row->Name = names[(i * 31) % std::size(names)] + (i % 5 == 0 ? std::to_string(i % 97) : "");
    rows.push_back(std::move(row));
  }
  std::vector<std::string> expected;
  {
    std::vector<std::shared_ptr<Artist>> named;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(named), [](const auto& row) { return !row->Name.empty(); });
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
      return a->Name != b->Name ? a->Name < b->Name : a->Id < b->Id;
    });
    for (const auto& row : named) expected.push_back(row->Name + "#" + std::to_string(row->Id));
  }

  ArtistRows cache(NameOf, IdOf);
  // A sanitizer's own thread starts with the process's first other thread.
  std::thread([] {}).join();
  const std::size_t threadsBefore = ThreadCount();
  std::uint64_t generation = 0;
  EXPECT_THROW(cache.Rebuild(
                   [&](LibraryDatabase&, auto& add) {
                     for (std::size_t i = 0; i < 3 * Sorter::kRunLength + 7; ++i) add(std::shared_ptr(rows[i]));
                     throw std::runtime_error("disk error");
                   },
                   generation),
               std::runtime_error);
  EXPECT_EQ(ThreadCount(), threadsBefore);

  std::vector<std::string> listed;
  for (const auto& row : cache.Rebuild(
           [&](LibraryDatabase&, auto& add) {
             for (const auto& row : rows) add(std::shared_ptr(row));
           },
           generation)) {
    listed.push_back(row->Name + "#" + std::to_string(row->Id));
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
