/*
 * Tests the typed query builder: static checks that ill-typed conditions do not compile, the SQL
 * text and argument list each builder call produces, queries refused before SQLite sees them,
 * builders that return copies, NULL, IN, LIKE and LIMIT behaviour against real rows, explicit
 * mappings, and reading rows in blocks. The fixture opens an in-memory database and creates the
 * Everything table. Add inserts a row with the given Int32, Text and MaybeText, and Texts runs a
 * query and lists its rows' texts in result order. Only ToList, Count, First, FirstOrDefault and
 * ToListInBlocks send a query to SQLite here; BuildCommand only produces the text and the
 * arguments.
 */
#include "Melodeck/Mapper/TableQuery.h"

#include <gtest/gtest.h>

#include <functional>

#include "Melodeck/Mapper/NotSupportedException.h"
#include "tests/Melodeck/Mapper/TestRecords.h"

namespace {

using namespace OrmTest;
using SQLite::Call;
using SQLite::Col;
using SQLite::Condition;
using SQLite::TableQuery;
using SQLite::Value;
using E = Everything;

// Mistakes that must not compile.
template <typename X>
concept Negatable = requires(X x) { !x; };
template <typename A, typename B>
concept Combinable = requires(A a, B b) { a && b; };
template <typename A>
concept Arithmetic = requires(A a) { a + 1; };
template <typename Q, typename C>
concept Filterable = requires(Q q, C c) { q.Where(c); };
// A condition cannot be negated or joined to a condition on another table, and a column operand
// supports no arithmetic.
static_assert(!Negatable<Condition<E>>);
static_assert(!Combinable<Condition<E>, Condition<Keyless>>);
static_assert(!Arithmetic<SQLite::ColumnOperand<E, std::int32_t>>);
// Only a boolean column, plain or atomic, can stand as a whole filter. An int32 column or another
// table's condition cannot.
static_assert(!Filterable<TableQuery<E>, SQLite::ColumnOperand<E, std::int32_t>>);
static_assert(Filterable<TableQuery<E>, SQLite::ColumnOperand<E, bool>>);
static_assert(Filterable<TableQuery<E>, SQLite::ColumnOperand<E, std::atomic<bool>>>);
static_assert(!Filterable<TableQuery<E>, Condition<Keyless>>);

class TableQueryTest : public ::testing::Test {
 protected:
  // The table exists before every test, so each query has a table to run against.
  TableQueryTest() { db_.CreateTable<E>(); }

  void Add(std::int32_t int32, std::string text, std::optional<std::string> maybe = std::nullopt) {
    E e;
    e.Int32 = int32;
    e.Text = std::move(text);
    e.MaybeText = std::move(maybe);
    db_.Insert(e);
  }
  std::vector<std::string> Texts(const TableQuery<E>& query) {
    std::vector<std::string> texts;
    for (const auto& row : query.ToList()) texts.push_back(row->Text);
    return texts;
  }

  SQLite::SQLiteConnection db_{":memory:"};
};

// Each case builds a query from the table and compares the SELECT * text and the bound argument
// list. Values always go to ? parameters, even text containing a quote, while column-to-column
// comparisons and bare boolean columns bind nothing.
TEST_F(TableQueryTest, TranslatesExpressionsToSqlAndArguments) {
  const std::string v = "it's";
  const auto when = Foundation::DateTime::FromParts(2020, 1, 2, 3, 4, 5);
  const std::vector<std::string> three{"a", "b", "c"};
  const std::vector<std::int32_t> none;
  struct Case {
    std::function<TableQuery<E>(TableQuery<E>)> build;
    std::string sql;
    std::vector<Value> arguments;
  };
  const std::string from = "SELECT * FROM \"Everything\"";
  // Comparing with nullopt becomes IS or IS NOT with a NULL argument, while an optional that holds
  // a value compares with =. An empty IN list gives IN (), which matches no row. Function names
  // come out lower-cased. Skip alone needs LIMIT -1 before OFFSET, the form SQLite requires.
  const Case cases[] = {
      {[](auto q) { return q; }, from, {}},
      {[](auto q) { return q.Where(Col(&E::Int32) == 5); }, from + " WHERE (\"Int32\" = ?)", {5}},
      {[&](auto q) { return q.Where(Col(&E::Text) == v && Col(&E::Flag)); },
       from + " WHERE ((\"Text\" = ?) AND \"Flag\")",
       {v}},
      {[](auto q) { return q.Where(Col(&E::SharedFlag)); }, from + " WHERE \"SharedFlag\"", {}},
      {[](auto q) { return q.Where(Col(&E::Int32) == 1).Where(Col(&E::Int64) > 2); },
       from + " WHERE ((\"Int32\" = ?) AND (\"Int64\" > ?))",
       {1, 2}},
      {[](auto q) { return q.Where(Col(&E::Int32) < Col(&E::Int64)); }, from + " WHERE (\"Int32\" < \"Int64\")", {}},
      {[](auto q) { return q.Where(5 <= Col(&E::Int32)); }, from + " WHERE (? <= \"Int32\")", {5}},
      {[](auto q) { return q.Where(Col(&E::Int32) >= 1 || Col(&E::Int32) != 2); },
       from + " WHERE ((\"Int32\" >= ?) OR (\"Int32\" != ?))",
       {1, 2}},
      {[](auto q) { return q.Where((Col(&E::Flag) & Col(&E::SharedFlag)) | Col(&E::Flag)); },
       from + " WHERE ((\"Flag\" AND \"SharedFlag\") OR \"Flag\")",
       {}},
      {[](auto q) { return q.Where(Col(&E::MaybeText) == std::nullopt); }, from + " WHERE (\"MaybeText\" IS ?)",
       {Value()}},
      {[](auto q) { return q.Where(Col(&E::MaybeText) != std::optional<std::string>()); },
       from + " WHERE (\"MaybeText\" IS NOT ?)",
       {Value()}},
      {[](auto q) { return q.Where(std::nullopt == Col(&E::MaybeInt)); }, from + " WHERE (\"MaybeInt\" IS ?)",
       {Value()}},
      {[](auto q) { return q.Where(Col(&E::MaybeInt) == std::optional<std::int32_t>(4)); },
       from + " WHERE (\"MaybeInt\" = ?)",
       {4}},
      {[&](auto q) { return q.Where(Col(&E::Text).In(three)); }, from + " WHERE (\"Text\" IN (?,?,?))",
       {"a", "b", "c"}},
      {[&](auto q) { return q.Where(Col(&E::Int32).In(none)); }, from + " WHERE (\"Int32\" IN ())", {}},
      {[](auto q) { return q.Where(Col(&E::State).In({Mood::Busy, Mood::Wild})); }, from + " WHERE (\"State\" IN (?,?))",
       {3, -7}},
      {[](auto q) { return q.Where(Col(&E::Text).Like("a%")); }, from + " WHERE (\"Text\" LIKE ?)", {"a%"}},
      {[](auto q) { return q.Where(Call("LOWER", Col(&E::Text)) == "abc"); }, from + " WHERE (lower(\"Text\") = ?)",
       {"abc"}},
      {[](auto q) { return q.Where(Call("substr", Col(&E::Text), 1, 2).Like(Col(&E::MaybeText))); },
       from + " WHERE (substr(\"Text\",?,?) LIKE \"MaybeText\")",
       {1, 2}},
      {[&](auto q) {
         // Conditions chained with && nest to the left. The date binds as its text form, true
         // binds as 1 and the byte vector binds as itself.
         return q.Where(Col(&E::When) == when && Col(&E::Flag) == true && Col(&E::Double) > 0.5 &&
                        Col(&E::Bytes) == std::vector<std::uint8_t>{1, 2});
       },
       from + " WHERE ((((\"When\" = ?) AND (\"Flag\" = ?)) AND (\"Double\" > ?)) AND (\"Bytes\" = ?))",
       {"2020-01-02 03:04:05", 1, 0.5, std::vector<std::uint8_t>{1, 2}}},
      {[](auto q) { return q.OrderBy(&E::Text).OrderByDescending(&E::Int32); },
       from + " ORDER BY \"Text\", \"Int32\" DESC",
       {}},
      {[](auto q) { return q.Take(5); }, from + " LIMIT 5", {}},
      {[](auto q) { return q.Skip(3); }, from + " LIMIT -1  OFFSET 3", {}},
      {[](auto q) { return q.Where(Col(&E::Flag)).OrderBy(&E::Id).Skip(3).Take(5); },
       from + " WHERE \"Flag\" ORDER BY \"Id\" LIMIT 5 OFFSET 3",
       {}},
  };
  for (const Case& c : cases) {
    // BuildCommand takes the select list, so the same query can produce rows or a count.
    auto command = c.build(db_.Table<E>()).BuildCommand("*");
    EXPECT_EQ(command.CommandText(), c.sql);
    EXPECT_EQ(command.Arguments(), c.arguments) << c.sql;
  }
  // Take(0) still writes LIMIT 0 rather than dropping the limit.
  EXPECT_EQ(db_.Table<E>().Take(0).BuildCommand("count(*)").CommandText(), "SELECT count(*) FROM \"Everything\" LIMIT 0");
}

// Each mistake throws NotSupportedException while the query is built: an ordering comparison
// against NULL, a field with no column, and a function name carrying other SQL. An unknown
// function with an ordinary name gets through and fails only when SQLite runs the query.
TEST_F(TableQueryTest, UntranslatableQueriesFailBeforeSQLiteSeesThem) {
  EXPECT_THROW(db_.Table<E>().Where(Col(&E::MaybeText) < std::nullopt).BuildCommand("*"),
               SQLite::NotSupportedException);
  EXPECT_THROW(Col(&E::Scratch), SQLite::NotSupportedException);
  EXPECT_THROW(db_.Table<E>().OrderBy(&E::Scratch), SQLite::NotSupportedException);
  EXPECT_THROW(Call("x); DROP TABLE t; --", Col(&E::Text)), SQLite::NotSupportedException);
  EXPECT_THROW(db_.Table<E>().Where(Call("nosuchfunction", Col(&E::Text)) == 1).ToList(), SQLite::SQLiteException);
}

// Where and OrderBy return new queries, so twos keeps its own text after twosA and ordered are
// built from it.
TEST_F(TableQueryTest, BuildersCopyAndLeaveTheirSourceAlone) {
  Add(1, "b");
  Add(2, "a");
  Add(2, "c");
  const auto all = db_.Table<E>();
  const auto twos = all.Where(Col(&E::Int32) == 2);
  const auto twosA = twos.Where(Col(&E::Text) == "a");
  const auto ordered = twos.OrderBy(&E::Text);
  EXPECT_EQ(twos.BuildCommand("*").CommandText(), "SELECT * FROM \"Everything\" WHERE (\"Int32\" = ?)");
  EXPECT_EQ(all.Count(), 3);
  EXPECT_EQ(twos.Count(), 2);
  EXPECT_EQ(Texts(twosA), std::vector<std::string>{"a"});
  EXPECT_EQ(Texts(ordered.Take(1)), std::vector<std::string>{"a"});
  // OrderBy after OrderByDescending adds a second key rather than replacing the first. Int32
  // descending puts the two 2s first, a then c, followed by b.
  EXPECT_EQ(Texts(all.OrderByDescending(&E::Int32).OrderBy(&E::Text)), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(TableQueryTest, NullComparisonsInListsLikeAndCounts) {
  // The three rows have MaybeText x, NULL and empty. Only NULL matches the nullopt comparison, and
  // the empty text counts as not NULL.
  Add(1, "Alpha", "x");
  Add(2, "beta");
  Add(3, "Gamma", "");
  EXPECT_EQ(Texts(db_.Table<E>().Where(Col(&E::MaybeText) == std::nullopt)), std::vector<std::string>{"beta"});
  EXPECT_EQ(db_.Table<E>().Where(Col(&E::MaybeText) != std::nullopt).Count(), 2);
  EXPECT_EQ(db_.Table<E>().Where(Col(&E::Int32).In({1, 3, 9})).Count(), 2);
  EXPECT_EQ(db_.Table<E>().Where(Col(&E::Int32).In(std::vector<int>{})).Count(), 0);
  // SQLite's LIKE ignores case for ASCII letters, so %A matches all three texts, which end in a or
  // A.
  EXPECT_EQ(Texts(db_.Table<E>().Where(Col(&E::Text).Like("%A")).OrderBy(&E::Int32)),
            (std::vector<std::string>{"Alpha", "beta", "Gamma"}));

  // The count statement keeps LIMIT and OFFSET: its single row can be skipped.
  EXPECT_EQ(db_.Table<E>().Take(0).Count(), 0);
  EXPECT_EQ(db_.Table<E>().Skip(1).Count(), 0);
  // Take(2) does not cap the single count row, so all 3 rows are counted.
  EXPECT_EQ(db_.Table<E>().Take(2).Count(), 3);

  EXPECT_EQ(db_.Table<E>().Where(Col(&E::Int32) == 2).First()->Text, "beta");
  EXPECT_EQ(db_.Table<E>().Where(Col(&E::Int32) == 7).FirstOrDefault(), nullptr);
  // First throws when nothing matches, where FirstOrDefault returns null.
  EXPECT_THROW(db_.Table<E>().Where(Col(&E::Int32) == 7).First(), SQLite::InvalidOperationException);
  // Skipping 1 of the 3 rows leaves 2, which is under the limit of 5.
  EXPECT_EQ(db_.Table<E>().Skip(1).Take(5).ToList().size(), 2u);
}

// A query built on a given mapping keeps that same mapping object through every copy made from it.
TEST_F(TableQueryTest, AnExplicitMappingServesTheQueryAndItsCopies) {
  Add(1, "one");
  Add(2, "two");
  const auto own = SQLite::TableMapping::Create<E>();
  const TableQuery<E> query(db_, *own);
  const auto twos = query.Where(Col(&E::Int32) == 2);
  EXPECT_EQ(&twos.OrderBy(&E::Text).Take(1).Table(), own.get());
  EXPECT_EQ(Texts(twos), std::vector<std::string>{"two"});
  EXPECT_EQ(query.Count(), 2);
  EXPECT_EQ(query.Where(Col(&E::Int32) == 1).First()->Text, "one");

  // Another type's mapping would read its columns into the wrong records.
  const auto other = SQLite::TableMapping::Create<Keyless>();
  // The constructor checks the mapping's record type and throws invalid_argument when it does not
  // match.
  EXPECT_THROW(TableQuery<E>(db_, *other), std::invalid_argument);
}

}  // namespace

// Records made in blocks are the records ToList makes: every column, the
// order, the filter; many rows (several blocks, then the largest size) and
// none.
TEST_F(TableQueryTest, ReadingInBlocksGivesTheRecordsToListGives) {
  // Runs for an empty table, one row and many rows. Each pass deletes all rows and inserts new
  // ones in one transaction, and the query filters, sorts on two keys and must match ToList field
  // by field.
  for (const int rows : {0, 1, 5'000}) {
    db_.Execute("DELETE FROM Everything");
    db_.BeginTransaction();
    for (int i = 0; i < rows; ++i) {
      E e;
      // Int32 falls between 0 and 999 and does not follow insert order, so the filter drops some
      // rows and the ordering is not simply the insert order.
      e.Int32 = (i * 7919) % 1000;
      // The number of x characters follows i modulo 40, so the records carry texts of many
      // lengths.
      e.Text = "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
      e.Bytes = {static_cast<std::uint8_t>(i), 0, 255};
      e.SharedFlag = i % 3 == 0;
      if (i % 2 == 0) e.MaybeText = "maybe";
      db_.Insert(e);
    }
    db_.Commit();
    const auto query = db_.Table<E>().Where(Col(&E::Int32) >= 10).OrderBy(&E::Int32).OrderByDescending(&E::Text);
    const auto expected = query.ToList();
    auto inBlocks = query.ToListInBlocks();
    ASSERT_EQ(inBlocks.size(), expected.size()) << rows << " rows";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(inBlocks[i]->Id, expected[i]->Id);
      EXPECT_EQ(inBlocks[i]->Text, expected[i]->Text);
      EXPECT_EQ(inBlocks[i]->Int32, expected[i]->Int32);
      EXPECT_EQ(inBlocks[i]->Bytes, expected[i]->Bytes);
      EXPECT_EQ(inBlocks[i]->SharedFlag.load(), expected[i]->SharedFlag.load());
      EXPECT_EQ(inBlocks[i]->MaybeText, expected[i]->MaybeText);
      // Scratch has no column, so records from both paths leave it empty.
      EXPECT_EQ(inBlocks[i]->Scratch, "");
    }
    // The records stay usable after the read, in any order of release.
    for (std::size_t i = 0; i < inBlocks.size(); i += 2) inBlocks[i].reset();
    for (const auto& row : inBlocks) {
      if (row) row->Text += "!";
    }
  }
}
