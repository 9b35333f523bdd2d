#include "Melodeck/Mapper/TableReadInParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Mapper/TableQuery.h"
#include "tests/Melodeck/Mapper/TestRecords.h"
#include "tests/support/TempAppRoot.h"

namespace {

using OrmTest::Everything;
using SQLite::SQLiteConnection;
using SQLite::TableReadInParts;

// A file database (other connections cannot open one in memory) whose
// Everything rows have the row ids given; each row's texts and numbers come
// from its id, some NULL, so a row read from the wrong place shows.
class TableReadInPartsTest : public ::testing::Test {
 protected:
  TableReadInPartsTest() { db_.CreateTable<Everything>(); }

  void Fill(const std::vector<std::int64_t>& rowIds) {
    db_.Execute("DELETE FROM Everything");
    db_.BeginTransaction();
    for (const std::int64_t id : rowIds) {
      db_.Execute(
          "INSERT INTO Everything(Id, Text, Int32, Int64, Flag, SharedFlag, \"When\", MaybeText) "
          "VALUES (?, ?, ?, ?, ?, ?, '2020-01-02 03:04:05', ?)",
          id, "text " + std::to_string(id % 7), static_cast<std::int32_t>(id % 1000), id / 3, id % 2 == 0,
          id % 3 == 0, id % 5 == 0 ? SQLite::Value() : SQLite::Value("maybe " + std::to_string(id)));
    }
    db_.Commit();
  }

  // The rows as the plain read gives them, and as the read in parts gives them.
  void ExpectSameAsPlainRead(unsigned parts, std::int64_t minRowsPerPart, const std::string& label) {
    const auto plain =
        db_.CreateCommand("SELECT * FROM \"Everything\"").ExecuteQueryInBlocks<Everything>(db_.GetMapping<Everything>());
    const auto read = TableReadInParts::Read<Everything>(db_, db_.GetMapping<Everything>(), parts, minRowsPerPart);
    ASSERT_EQ(read.size(), plain.size()) << label;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(read[i]->Id, plain[i]->Id) << label << " row " << i;
      EXPECT_EQ(read[i]->Text, plain[i]->Text);
      EXPECT_EQ(read[i]->Int32, plain[i]->Int32);
      EXPECT_EQ(read[i]->Int64, plain[i]->Int64);
      EXPECT_EQ(read[i]->Flag, plain[i]->Flag);
      EXPECT_EQ(read[i]->SharedFlag.load(), plain[i]->SharedFlag.load());
      EXPECT_EQ(read[i]->When, plain[i]->When);
      EXPECT_EQ(read[i]->MaybeText, plain[i]->MaybeText);
    }
  }

  static std::vector<std::int64_t> Ids(std::int64_t first, std::int64_t count, std::int64_t stride = 1) {
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < count; ++i) ids.push_back(first + i * stride);
    return ids;
  }

  MelodeckTest::TempAppRoot root_;
  SQLiteConnection db_{(root_.Path() / "parts.db").string()};
};

TEST_F(TableReadInPartsTest, GivesTheRowsOfThePlainReadInRowIdOrder) {
  struct Case {
    std::string label;
    std::vector<std::int64_t> ids;
    unsigned parts;
    std::int64_t minRowsPerPart;
  };
  std::vector<std::int64_t> gaps = Ids(1, 300);
  gaps.erase(gaps.begin() + 40, gaps.begin() + 160);  // a whole part's range empty
  std::vector<std::int64_t> sparse = Ids(-5'000, 50, 211);  // negative ids, wide gaps
  const Case cases[] = {
      {"empty table", {}, 4, 10},
      {"one row", {7}, 4, 1},
      {"just under two parts", Ids(1, 19), 4, 10},
      {"just two parts", Ids(1, 21), 4, 10},
      {"parts one row over", Ids(1, 41), 4, 10},
      {"parts one row under", Ids(1, 39), 4, 10},
      {"more parts than rows are worth", Ids(1, 100), 16, 30},
      {"a part's range without rows", gaps, 3, 10},
      {"negative and sparse ids", sparse, 4, 100},
      {"one part asked", Ids(1, 500), 1, 10},
      {"the extreme row ids", {INT64_MIN + 1, -1, 0, 1, INT64_MAX}, 4, 1},
  };
  for (const Case& c : cases) {
    Fill(c.ids);
    ExpectSameAsPlainRead(c.parts, c.minRowsPerPart, c.label);
  }
}

TEST_F(TableReadInPartsTest, SplitsIntoRangesThatCoverEveryRowIdOnlyAboveTheThreshold) {
  Fill(Ids(1, 100));
  EXPECT_EQ(TableReadInParts::Split(db_, db_.GetMapping<Everything>(), 4, 50).size(), 1u);
  EXPECT_EQ(TableReadInParts::Split(db_, db_.GetMapping<Everything>(), 1, 1).size(), 1u);
  const auto ranges = TableReadInParts::Split(db_, db_.GetMapping<Everything>(), 4, 20);
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_FALSE(ranges.front().First);
  EXPECT_FALSE(ranges.back().Last);
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    ASSERT_TRUE(ranges[i].First && ranges[i - 1].Last);
    EXPECT_EQ(*ranges[i].First, *ranges[i - 1].Last + 1);
  }
  // An open transaction keeps the read on its own connection, which alone sees its writes.
  db_.BeginTransaction();
  db_.Execute("DELETE FROM Everything WHERE Id > 50");
  EXPECT_EQ(TableReadInParts::Split(db_, db_.GetMapping<Everything>(), 4, 20).size(), 1u);
  EXPECT_EQ(TableReadInParts::Read<Everything>(db_, db_.GetMapping<Everything>(), 4, 20).size(), 50u);
  db_.Rollback();
}

TEST_F(TableReadInPartsTest, ADatabaseInMemoryIsReadInOnePart) {
  SQLiteConnection memory(":memory:");
  memory.CreateTable<Everything>();
  for (int i = 0; i < 50; ++i) memory.Execute("INSERT INTO Everything(Text) VALUES ('x')");
  EXPECT_EQ(TableReadInParts::Split(memory, memory.GetMapping<Everything>(), 4, 5).size(), 1u);
  EXPECT_EQ(TableReadInParts::Read<Everything>(memory, memory.GetMapping<Everything>(), 4, 5).size(), 50u);
}

// A row that cannot be read (a date that is not one) in any part fails the
// whole read: no list, the error of that part.
TEST_F(TableReadInPartsTest, AnErrorInAnyPartFailsTheWholeRead) {
  for (const std::int64_t bad : {5, 50, 95}) {
    Fill(Ids(1, 100));
    ASSERT_EQ(TableReadInParts::Split(db_, db_.GetMapping<Everything>(), 4, 20).size(), 4u);
    db_.Execute("UPDATE Everything SET \"When\" = 'not a date' WHERE Id = ?", bad);
    EXPECT_THROW(TableReadInParts::Read<Everything>(db_, db_.GetMapping<Everything>(), 4, 20),
                 Foundation::FormatException)
        << bad;
  }
}

// Parts whose connections cannot be opened (the file removed while the
// caller's connection stays open) are read on the caller's connection.
TEST_F(TableReadInPartsTest, PartsThatCannotOpenTheirConnectionsAreReadOnTheCallersConnection) {
  Fill(Ids(1, 100));
  std::filesystem::remove(root_.Path() / "parts.db");
  ExpectSameAsPlainRead(4, 20, "file removed");
}

// The query of a whole table reads through the parts; a filtered one does not
// (its WHERE, order and limit would be lost).
TEST_F(TableReadInPartsTest, TheWholeTableQueryReadsInPartsAndFilteredQueriesAsBefore) {
  Fill(Ids(1, 25'000));
  const auto whole = db_.Table<Everything>().ToListInBlocks();
  ASSERT_EQ(whole.size(), 25'000u);
  for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(whole[i]->Id, static_cast<std::int32_t>(i + 1));
  const auto filtered =
      db_.Table<Everything>().Where(SQLite::Col(&Everything::Int32) < 3).OrderByDescending(&Everything::Id).Take(4)
          .ToListInBlocks();
  ASSERT_EQ(filtered.size(), 4u);
  EXPECT_EQ(filtered.front()->Id, 25'000);
}

}  // namespace
