/*
 * Tests commands made on an in-memory connection: binding by name and by position, reading result
 * columns into records by name, the exception and result code raised when preparing or stepping
 * fails, scalar reads of absent rows and NULLs, and the text form of a command. Each test gets a
 * fresh in-memory database from the fixture, so no rows or statements pass from one test to the
 * next.
 */
#include "Melodeck/Mapper/SQLiteCommand.h"

#include <gtest/gtest.h>

#include "Melodeck/Mapper/SQLiteConnection.h"
#include "tests/Melodeck/Mapper/TestRecords.h"

namespace {

using SQLite::SQLite3;
using SQLite::SQLiteConnection;
using SQLite::SQLiteException;
using SQLite::Value;

// The defaults are values the queries below do not produce, so a test can tell a field that was
// never read, such as B's -1 in the second test, from one read as NULL, zero or empty.
struct Pair {
  std::int32_t A = -1;
  std::optional<std::int32_t> B = -1;
  bool Flag = false;
  std::string Text = "unset";
  SQLITE_TABLE(Pair, SQLITE_COLUMN(A), SQLITE_COLUMN(B), SQLITE_COLUMN(Flag), SQLITE_COLUMN(Text))
};

class SQLiteCommandTest : public ::testing::Test {
 protected:
  SQLiteConnection db_{":memory:"};
};

TEST_F(SQLiteCommandTest, NamedBindingsBindOnlyNamesTheStatementHolds) {
  auto command = db_.CreateCommand("SELECT :a AS A, :b AS B");
  command.Bind(":a", 5);
  // A name the statement does not hold is accepted without error; the query still runs, and B,
  // which was never bound, comes back as NULL.
  command.Bind(":missing", 6);
  auto rows = command.ExecuteQuery<Pair>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->A, 5);
  EXPECT_FALSE(rows[0]->B.has_value());

  // The compiled statement is reused, but a new run starts with every parameter NULL.
  auto again = db_.CreateCommand("SELECT :a AS A, :b AS B");
  again.Bind(":b", 7);
  rows = again.ExecuteQuery<Pair>();
  EXPECT_EQ(rows[0]->A, 0);  // NULL reads as zero
  EXPECT_EQ(rows[0]->B, 7);
}

TEST_F(SQLiteCommandTest, ColumnsAreReadByNameAndUnknownOnesSkipped) {
  // The columns arrive in a different order than the fields and include Extra, which Pair lacks.
  // The first row's Flag is 2 and its Text is NULL, so the checks below show how those two values
  // are read.
  auto rows = db_.Query<Pair>("SELECT 2 AS Flag, 'x' AS Extra, NULL AS Text, 1 AS A UNION ALL SELECT 1, 'y', 't', 2");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0]->Flag);  // only 1 is true
  EXPECT_EQ(rows[0]->Text, "");
  EXPECT_EQ(rows[0]->B, -1);  // not selected: the constructor's value stays
  EXPECT_TRUE(rows[1]->Flag);
  EXPECT_EQ(rows[1]->Text, "t");
  EXPECT_EQ(rows[1]->A, 2);
}

TEST_F(SQLiteCommandTest, ErrorsCarrySQLitesCodeAndText) {
  struct Case {
    std::string sql;
    SQLite3::Result result;
    std::string text;
  };
  // Each case gives a statement, the result code expected on the exception and a piece of its
  // message. For Execute, a statement that yields a row counts as a failure, and a blank one
  // counts as misuse.
  const Case cases[] = {
      {"SELECT * FROM Missing", SQLite3::Result::Error, "no such table: Missing"},
      {"SELEKT 1", SQLite3::Result::Error, "syntax error"},
      {"SELECT 1", SQLite3::Result::Row, "returned a row"},
      {"   ", SQLite3::Result::Misuse, "no statement"},
  };
  for (const Case& c : cases) {
    try {
      db_.Execute(c.sql);
      ADD_FAILURE() << c.sql << " ran";
    } catch (const SQLiteException& error) {
      EXPECT_EQ(error.Result(), c.result) << c.sql;
      EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << c.sql << ": " << error.what();
    }
  }
}

TEST_F(SQLiteCommandTest, AStepErrorInAQueryRaisesInsteadOfReturningTheRowsSoFar) {
  // abs of the smallest 64-bit integer overflows in SQLite. The second row's step therefore fails
  // after the first row was read, and the query throws rather than returning that one row.
  EXPECT_THROW(db_.Query<Pair>("SELECT 1 AS A UNION ALL SELECT abs(-9223372036854775807 - 1)"), SQLiteException);
  EXPECT_THROW(db_.ExecuteScalar<std::int64_t>("SELECT abs(-9223372036854775807 - 1)"), SQLiteException);
  // The connection is fine afterwards.
  EXPECT_EQ(db_.ExecuteScalar<std::int32_t>("SELECT 41 + ?", 1), 42);
}

TEST_F(SQLiteCommandTest, ScalarsOfMissingRowsAndNullsAreEmpty) {
  // With no row, the result is the type's default: 0 or an empty string. Only an optional result
  // keeps NULL apart from empty. The embedded zero byte shows that text is bound and read by its
  // length, not cut at the first zero.
  EXPECT_EQ(db_.ExecuteScalar<std::int32_t>("SELECT 1 WHERE 0"), 0);
  EXPECT_EQ(db_.ExecuteScalar<std::string>("SELECT NULL"), "");
  EXPECT_EQ(db_.ExecuteScalar<std::optional<std::string>>("SELECT NULL"), std::nullopt);
  EXPECT_EQ(db_.ExecuteScalar<std::string>("SELECT ?", std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST_F(SQLiteCommandTest, ToStringListsTextAndBindings) {
  // Positional arguments given at creation are numbered from 0. A named binding added later is
  // listed after them with its name. Strings are quoted, and nullopt shows as NULL in the text and
  // as an empty Value in Arguments.
  auto command = db_.CreateCommand("SELECT ?, ?", 1, "two");
  command.Bind(":n", std::nullopt);
  EXPECT_EQ(command.ToString(), "SELECT ?, ?\n  0: 1\n  1: 'two'\n  2: :n = NULL");
  EXPECT_EQ(command.Arguments(), (std::vector<Value>{1, "two", Value()}));
}

}  // namespace
