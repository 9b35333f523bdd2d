#include "Melodeck/Caches/IncrementalRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Melodeck/Records/Artist.h"
#include "Melodeck/Database/LibraryDatabase.h"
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

// A rebuild taken before a batch commits lists the rows without it; the next
// one lists them. One taken and dropped unlisted leaves the next to read the
// table (the reports it took are in no kept row).
TEST_F(IncrementalRowsTest, ARebuildListsWhatWasWrittenBeforeItsTake) {
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "dropped unlisted");
    ArtistRows merged(NameOf, IdOf);
    Table table;
    table.Commit(merged, {{1, "b", true}});
    NoteUnreported(merged);
    Listed(merged, table);
    table.Commit(merged, {{2, "a", true}});
    {
      auto update = merged.Take([&](LibraryDatabase& db) { return table.ReadAll(db); });
      table.Commit(merged, {{3, "c", true}});
      if (listed) {
        std::vector<std::string> names;
        for (const auto& row : update.List()) names.push_back(row->Name);
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
      }
    }
    ArtistRows read(NameOf, IdOf);
    EXPECT_EQ(Listed(merged, table), Listed(read, table));
  }
}

}  // namespace
