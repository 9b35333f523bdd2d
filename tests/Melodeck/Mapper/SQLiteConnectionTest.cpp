/*
 * Tests a file-backed connection through its table-mapping calls: creating tables and indexes from
 * declared columns, round trips of every column type, adding new columns to older tables, key
 * handling on insert, transactions, constraint errors, and closing and opening. Each test gets a
 * new database file under its own temporary app root, and some tests open a second connection on
 * the same file to reopen it or to hold a lock. Records come from the shared test header and from
 * the two small tables declared here. The helpers read the schema SQL SQLite stored and count the
 * process's descriptors on the file.
 */
#include "Melodeck/Mapper/SQLiteConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "Melodeck/Mapper/NotSupportedException.h"
#include "Melodeck/Mapper/Orm.h"
#include "Melodeck/Mapper/SQLiteConnectionInfo.h"
#include "tests/Melodeck/Mapper/TestRecords.h"
#include "tests/support/TempAppRoot.h"

namespace {

using namespace OrmTest;
using SQLite::SQLite3;
using SQLite::SQLiteConnection;
using SQLite::SQLiteException;

// A table whose key column is an SQL keyword: only a quoted key updates.
struct Keyword {
  std::string Group;
  std::string Label;
  SQLITE_TABLE(Keyword, SQLITE_COLUMN(Group, SQLite::PrimaryKeyAttribute()), SQLITE_COLUMN(Label))
};

// Holds only an auto-increment integer key and one text column, for the tests of written-back ids,
// ignored inserts and row ids past 32 bits.
struct EverythingV1 {
  std::int32_t Id = 0;
  std::string Text;
  SQLITE_TABLE(EverythingV1, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(Text))
};

// Reads the CREATE statement SQLite kept in sqlite_master for the table or index with that name.
std::string StoredSql(SQLiteConnection& db, const std::string& name) {
  return db.ExecuteScalar<std::string>("SELECT sql FROM sqlite_master WHERE name = ?", name);
}

// Counts this process's open descriptors whose /proc/self/fd link resolves to the file, so it
// depends on Linux's /proc. A link that cannot be read gives an empty path through the ignored
// error code and is not counted.
int OpenDescriptorsOn(const std::filesystem::path& file) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == file) ++count;
  }
  return count;
}

// Puts edge values in each field: text with quotes and non-ASCII characters, the smallest int32,
// an int64 one bit past the 53 bits a double holds exactly, the largest uint32, the smallest int16
// and the largest uint8. The optionals are set to zero and to empty, so they must come back
// distinct from NULL.
void Fill(Everything& e) {
  e.Text = "it's \"quoted\" — Sigur Rós ✓";
  e.Int32 = std::numeric_limits<std::int32_t>::min();
  e.Int64 = (std::int64_t{1} << 53) + 7;
  e.UInt32 = std::numeric_limits<std::uint32_t>::max();
  e.Int16 = -32768;
  e.UInt8 = 255;
  e.Double = -1234.5678901234;
  e.Float = 3.25f;
  e.Flag = true;
  e.SharedFlag = true;
  e.When = Foundation::DateTime::FromParts(2011, 2, 28, 23, 59, 58);
  e.Bytes = {0, 1, 0, 255, 128};
  e.State = Mood::Wild;
  e.MaybeInt = 0;
  e.MaybeText = "";
}

// Compares field by field: doubles and floats with gtest's near-equality, and the atomic flag
// through load.
void ExpectSame(const Everything& a, const Everything& b) {
  EXPECT_EQ(a.Id, b.Id);
  EXPECT_EQ(a.Text, b.Text);
  EXPECT_EQ(a.Int32, b.Int32);
  EXPECT_EQ(a.Int64, b.Int64);
  EXPECT_EQ(a.UInt32, b.UInt32);
  EXPECT_EQ(a.Int16, b.Int16);
  EXPECT_EQ(a.UInt8, b.UInt8);
  EXPECT_DOUBLE_EQ(a.Double, b.Double);
  EXPECT_FLOAT_EQ(a.Float, b.Float);
  EXPECT_EQ(a.Flag, b.Flag);
  EXPECT_EQ(a.SharedFlag.load(), b.SharedFlag.load());
  EXPECT_EQ(a.When, b.When);
  EXPECT_EQ(a.Bytes, b.Bytes);
  EXPECT_EQ(a.State, b.State);
  EXPECT_EQ(a.MaybeInt, b.MaybeInt);
  EXPECT_EQ(a.MaybeText, b.MaybeText);
}

class SQLiteConnectionTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary root, and the database file lies inside it, so every test
  // starts from a new file.
  MelodeckTest::TempAppRoot root_;
  std::string path_ = (root_.Path() / "test.db").string();
};

TEST_F(SQLiteConnectionTest, DeclaresEveryColumnKindAndItsIndex) {
  SQLiteConnection db(path_);
  // CreateTable returns 1 when it made the table. The stored SQL then shows each field's declared
  // type, the key, the collation and the text sizes, and the index on Int32 is kept as a statement
  // of its own.
  EXPECT_EQ(db.CreateTable<Everything>(), 1);
  EXPECT_EQ(StoredSql(db, "Everything"),
            "CREATE TABLE \"Everything\"(\n"
            "\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n"
            "\"Text\" varchar(40) COLLATE NOCASE ,\n"
            "\"Int32\" integer ,\n"
            "\"Int64\" bigint ,\n"
            "\"UInt32\" bigint ,\n"
            "\"Int16\" integer ,\n"
            "\"UInt8\" integer ,\n"
            "\"Double\" float ,\n"
            "\"Float\" float ,\n"
            "\"Flag\" integer ,\n"
            "\"SharedFlag\" integer ,\n"
            "\"When\" datetime ,\n"
            "\"Bytes\" blob ,\n"
            "\"State\" integer ,\n"
            "\"MaybeInt\" integer ,\n"
            "\"MaybeText\" varchar(140) )");
  EXPECT_EQ(StoredSql(db, "Everything_Int32"), "CREATE INDEX \"Everything_Int32\" ON \"Everything\"(\"Int32\")");
  // Scratch is a field of the record with no column, so the mapping finds nothing under that name.
  EXPECT_EQ(db.GetMapping<Everything>().FindColumn("Scratch"), nullptr);

  // A second run finds the table and changes nothing.
  EXPECT_EQ(db.CreateTable<Everything>(), 0);
  // The table is listed once, although CreateTable ran twice.
  ASSERT_EQ(db.CreatedTables().size(), 1u);
  EXPECT_EQ(db.CreatedTables()[0]->TableName(), "Everything");
}

TEST_F(SQLiteConnectionTest, InsertGetUpdateDeleteRoundTripEveryType) {
  SQLiteConnection db(path_);
  db.CreateTable<Everything>();

  // A default record goes in first. Insert writes the new auto-increment id back into it, and
  // reading by key must return the same defaults.
  Everything empty;
  ASSERT_EQ(db.Insert(empty), 1);
  EXPECT_EQ(empty.Id, 1);
  ExpectSame(*db.GetByKey<Everything>(1), empty);

  Everything full;
  Fill(full);
  ASSERT_EQ(db.Insert(full), 1);
  EXPECT_EQ(full.Id, 2);
  auto read = db.GetByKey<Everything>(2);
  ExpectSame(*read, full);
  // The date is stored as text to the second, in year-month-day hour:minute:second form.
  EXPECT_EQ(db.ExecuteScalar<std::string>("SELECT \"When\" FROM \"Everything\" WHERE \"Id\" = 2"), "2011-02-28 23:59:58");

  // Clearing both optionals and the blob shows that Update writes NULL and empty values, not only
  // values that are set. Afterwards two rows have a NULL MaybeText: the default record and this
  // one.
  read->Text = "changed";
  read->Int64 = -1;
  read->MaybeInt.reset();
  read->MaybeText.reset();
  read->Bytes.clear();
  read->SharedFlag = false;
  EXPECT_EQ(db.Update(read), 1);
  ExpectSame(*db.GetByKey<Everything>(2), *read);
  EXPECT_EQ(db.ExecuteScalar<std::int32_t>("SELECT count(*) FROM \"Everything\" WHERE \"MaybeText\" IS NULL"), 2);

  EXPECT_EQ(db.Delete(read), 1);
  // GetByKey throws when no row has the key, rather than returning null.
  EXPECT_THROW(db.GetByKey<Everything>(2), SQLite::InvalidOperationException);
  // A null shared pointer counts as no record, and each of the three calls reports 0 rows.
  EXPECT_EQ(db.Insert(std::shared_ptr<Everything>()), 0);
  EXPECT_EQ(db.Update(std::shared_ptr<Everything>()), 0);
  EXPECT_EQ(db.Delete(std::shared_ptr<Everything>()), 0);
}

TEST_F(SQLiteConnectionTest, ReopeningKeepsRowsAndOldTablesGainNewColumns) {
  {
    // The first connection builds an older table by hand, with most columns missing and one
    // column, Retired, that the record lacks.
    SQLiteConnection db(path_);
    db.Execute("CREATE TABLE \"Everything\"(\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL, \"Text\" varchar(40), "
               "\"Retired\" integer)");
    db.Execute("INSERT INTO \"Everything\"(\"Text\", \"Retired\") VALUES ('kept', 9)");
  }
  SQLiteConnection db(path_);
  // 0 means the table already existed, even though the missing columns are added to it.
  EXPECT_EQ(db.CreateTable<Everything>(), 0);
  auto rows = db.Query<Everything>("SELECT * FROM \"Everything\"");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->Text, "kept");
  // For the old row, the added columns read as the field defaults: 0, and an empty optional.
  EXPECT_EQ(rows[0]->Int64, 0);
  EXPECT_FALSE(rows[0]->MaybeText.has_value());
  // The new columns are there, the old one is left alone.
  auto info = db.Query<SQLite::SQLiteConnectionInfo>("PRAGMA table_info(\"Everything\")");
  // 17 columns: the record's 16 plus Retired, which is kept.
  EXPECT_EQ(info.size(), 17u);
  EXPECT_EQ(db.ExecuteScalar<std::int32_t>("SELECT \"Retired\" FROM \"Everything\""), 9);
  Everything more;
  more.MaybeText = "new";
  db.Insert(more);
  EXPECT_EQ(db.GetByKey<Everything>(more.Id)->MaybeText, "new");
}

// CreateTable passes over only an existing table. A view under the table's name, or an index
// already holding the name Keyless, makes it throw.
TEST_F(SQLiteConnectionTest, CreateTableFailuresOtherThanExistingAreErrors) {
  SQLiteConnection db(path_);
  db.Execute("CREATE VIEW \"Everything\" AS SELECT 1 AS \"Id\"");
  EXPECT_THROW(db.CreateTable<Everything>(), SQLiteException);

  db.Execute("CREATE TABLE other(x)");
  db.Execute("CREATE INDEX \"Keyless\" ON other(x)");
  EXPECT_THROW(db.CreateTable<Keyless>(), SQLiteException);
}

// Only an auto-increment key is filled from the new row id: the text key keeps its value.
// InsertAll numbers each record of the batch in order, 1 to 3.
TEST_F(SQLiteConnectionTest, AutoIncrementKeyIsWrittenBackAndOtherKeysAreLeftAlone) {
  SQLiteConnection db(path_);
  db.CreateTable<TextKeyed>();
  db.CreateTable<EverythingV1>();
  TextKeyed keyed{"abc", "x"};
  EXPECT_EQ(db.Insert(keyed), 1);
  EXPECT_EQ(keyed.Code, "abc");
  std::vector<EverythingV1> rows(3);
  EXPECT_EQ(db.InsertAll(rows), 3);
  EXPECT_EQ(rows[0].Id, 1);
  EXPECT_EQ(rows[2].Id, 3);
}

// The raw inserts put rows at 2147483647 and 32767, so the next auto-increment row id for
// Everything, 2147483648, does not fit its int32 Id, and SmallKey's next id passes 32767 in the
// same way.
TEST_F(SQLiteConnectionTest, RowIdsBeyondTheKeyRangeRaiseAndLeaveNoRow) {
  SQLiteConnection db(path_);
  db.CreateTable<Everything>();
  db.CreateTable<SmallKey>();
  db.Execute("INSERT INTO \"Everything\"(\"Id\") VALUES (2147483647)");
  db.Execute("INSERT INTO \"SmallKey\"(\"Id\") VALUES (32767)");

  Everything big;
  try {
    db.Insert(big);
    FAIL() << "a row id above 32 bits was accepted";
  } catch (const SQLiteException& error) {
    // The failed insert reports a type mismatch, leaves the record's id at 0 and leaves no new row
    // behind, so the count stays 1.
    EXPECT_EQ(error.Result(), SQLite3::Result::Mismatch);
  }
  EXPECT_EQ(big.Id, 0);
  EXPECT_EQ(db.Table<Everything>().Count(), 1);

  SmallKey small;
  EXPECT_THROW(db.Insert(small), SQLiteException);
  EXPECT_EQ(db.Table<SmallKey>().Count(), 1);
}

// Keyless has no key, so Update, Delete and GetByKey throw and the stored Count stays 1. KeyOnly
// has nothing but its key to set, so Update changes 0 rows. Keyword's key is named with an SQL
// keyword and still works for Update, GetByKey and Delete.
TEST_F(SQLiteConnectionTest, TablesWithoutUsableKeysRefuseKeyOperations) {
  SQLiteConnection db(path_);
  db.CreateTable<Keyless>();
  db.CreateTable<KeyOnly>();
  db.CreateTable<Keyword>();
  Keyless row{"a", 1};
  db.Insert(row);
  row.Count = 2;
  EXPECT_THROW(db.Update(row), SQLite::NotSupportedException);
  EXPECT_THROW(db.Delete(row), SQLite::NotSupportedException);
  EXPECT_THROW(db.GetByKey<Keyless>("a"), SQLite::NotSupportedException);
  EXPECT_EQ(db.ExecuteScalar<std::int32_t>("SELECT \"Count\" FROM \"Keyless\""), 1);

  KeyOnly only{"k"};
  db.Insert(only);
  EXPECT_EQ(db.Update(only), 0);

  Keyword keyword{"g", "old"};
  db.Insert(keyword);
  keyword.Label = "new";
  EXPECT_EQ(db.Update(keyword), 1);
  EXPECT_EQ(db.GetByKey<Keyword>("g")->Label, "new");
  EXPECT_EQ(db.Delete(keyword), 1);
}

// A duplicate key brings back SQLite's constraint code and its message naming the column, and the
// next insert on the same table still succeeds.
TEST_F(SQLiteConnectionTest, ConstraintViolationsKeepTheirCodeAndTheInsertStaysUsable) {
  SQLiteConnection db(path_);
  db.CreateTable<TextKeyed>();
  TextKeyed first{"id", "one"};
  db.Insert(first);
  TextKeyed again{"id", "two"};
  try {
    db.Insert(again);
    FAIL() << "duplicate key accepted";
  } catch (const SQLiteException& error) {
    EXPECT_EQ(error.Result(), SQLite3::Result::Constraint);
    EXPECT_NE(std::string(error.what()).find("UNIQUE constraint failed: TextKeyed.Code"), std::string::npos);
  }
  TextKeyed other{"other", "three"};
  EXPECT_EQ(db.Insert(other), 1);

  // Each extra clause gets a statement of its own.
  EXPECT_EQ(db.Insert(again, "OR REPLACE"), 1);
  // OR REPLACE replaced the row with key id, so its label is now two.
  EXPECT_EQ(db.GetByKey<TextKeyed>("id")->Label, "two");
  // The plain insert is a statement apart from the OR REPLACE one, so it still fails on the
  // duplicate key.
  EXPECT_THROW(db.Insert(again), SQLiteException);
  EXPECT_EQ(db.Insert(again, "OR IGNORE"), 0);
  // The extra clause goes between INSERT and INTO; when it is empty, two spaces are left there.
  EXPECT_EQ(db.GetMapping<TextKeyed>().InsertText(""), "INSERT  INTO \"TextKeyed\"(\"Code\",\"Label\") VALUES (?,?)");
  EXPECT_EQ(db.GetMapping<TextKeyed>().InsertText("OR REPLACE"),
            "INSERT OR REPLACE INTO \"TextKeyed\"(\"Code\",\"Label\") VALUES (?,?)");
}

// An ignored insert makes no row: the last row id is an older insert's, so
// it is neither written into the record nor (when it does not fit the key)
// taken out of the table.
TEST_F(SQLiteConnectionTest, AnIgnoredInsertLeavesTheRecordAndOtherRowsAlone) {
  SQLiteConnection db(path_);
  db.CreateTable<EverythingV1>();
  // The unique index on Text is what lets OR IGNORE skip an insert.
  db.Execute("CREATE UNIQUE INDEX \"EverythingV1_Text\" ON \"EverythingV1\"(\"Text\")");
  EverythingV1 first{0, "first"};
  EverythingV1 second{0, "second"};
  db.Insert(first);
  db.Insert(second);

  EverythingV1 again{0, "first"};
  EXPECT_EQ(db.Insert(again, "OR IGNORE"), 0);
  EXPECT_EQ(again.Id, 0) << "the record was given another row's id";

  // The last insert's row id does not fit the 32-bit key.
  db.Execute("INSERT INTO \"EverythingV1\"(\"Id\", \"Text\") VALUES (4294967296, 'far')");
  EverythingV1 late{0, "second"};
  // The raw insert made 4294967296 the last row id. The ignored insert must neither copy that id
  // into the record nor delete that row, so three rows remain.
  EXPECT_EQ(db.Insert(late, "OR IGNORE"), 0);
  EXPECT_EQ(late.Id, 0);
  EXPECT_EQ(db.ExecuteScalar<std::string>("SELECT \"Text\" FROM \"EverythingV1\" WHERE rowid = 4294967296"), "far");
  EXPECT_EQ(db.Table<EverythingV1>().Count(), 3);
}

// Alone, InsertAll begins its own transaction, and the duplicate a undoes the whole batch. Inside
// a transaction the caller began, the failure leaves that transaction open, together with the rows
// already written in it.
TEST_F(SQLiteConnectionTest, InsertAllRollsBackOnlyTheTransactionItBegan) {
  SQLiteConnection db(path_);
  db.CreateTable<TextKeyed>();
  std::vector<TextKeyed> batch{{"a", ""}, {"b", ""}, {"a", ""}};
  EXPECT_THROW(db.InsertAll(batch), SQLiteException);
  EXPECT_FALSE(db.IsInTransaction());
  EXPECT_EQ(db.Table<TextKeyed>().Count(), 0);

  db.BeginTransaction();
  TextKeyed mine{"mine", ""};
  db.Insert(mine);
  EXPECT_THROW(db.InsertAll(batch), SQLiteException);
  EXPECT_TRUE(db.IsInTransaction());  // the caller's transaction is the caller's to end
  db.Commit();
  EXPECT_EQ(db.Table<TextKeyed>().Count(), 3);  // mine, a, b

  // A null entry in a batch of shared pointers is passed over, so only one row is inserted.
  std::vector<std::shared_ptr<TextKeyed>> shared{std::make_shared<TextKeyed>(TextKeyed{"c", ""}), nullptr};
  EXPECT_EQ(db.InsertAll(shared), 1);
}

// A second BeginTransaction is accepted without nesting, so one Commit ends it, and a Commit with
// nothing open does nothing. RunInTransaction throws when a transaction is already open.
TEST_F(SQLiteConnectionTest, TransactionsDoNotNest) {
  SQLiteConnection db(path_);
  db.CreateTable<TextKeyed>();
  db.BeginTransaction();
  db.BeginTransaction();
  TextKeyed row{"a", ""};
  db.Insert(row);
  EXPECT_THROW(db.RunInTransaction([] {}), SQLite::InvalidOperationException);
  db.Commit();
  EXPECT_FALSE(db.IsInTransaction());
  db.Commit();  // nothing open: nothing happens

  // An exception from the body rolls back its insert and is thrown on, so b never lands.
  EXPECT_THROW(db.RunInTransaction([&] {
    TextKeyed b{"b", ""};
    db.Insert(b);
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_FALSE(db.IsInTransaction());
  db.RunInTransaction([&] {
    TextKeyed c{"c", ""};
    db.Insert(c);
  });
  EXPECT_EQ(db.Table<TextKeyed>().Count(), 2);  // a and c
}

// The insert and the query leave prepared statements behind. Close must finalize them for the
// count of descriptors on the file to fall to 0. After that, each call throws with the generic
// error code.
TEST_F(SQLiteConnectionTest, CloseFinalizesStatementsAndReleasesTheFile) {
  auto db = std::make_unique<SQLiteConnection>(path_);
  db->CreateTable<TextKeyed>();
  TextKeyed row{"a", ""};
  db->Insert(row);
  db->Table<TextKeyed>().ToList();
  EXPECT_GE(OpenDescriptorsOn(path_), 1);
  db->Close();
  EXPECT_EQ(OpenDescriptorsOn(path_), 0);
  EXPECT_FALSE(db->IsOpen());
  EXPECT_EQ(db->Handle(), nullptr);
  try {
    db->Insert(row);
    FAIL() << "insert on a closed connection";
  } catch (const SQLiteException& error) {
    EXPECT_EQ(error.Result(), SQLite3::Result::Error);
  }
  EXPECT_THROW(db->Execute("SELECT 1"), SQLiteException);
  db->Dispose();  // closing twice is harmless
}

// A file in a missing folder cannot be created. The exception carries CannotOpen and the full
// path.
TEST_F(SQLiteConnectionTest, OpenFailureReportsCodeAndPath) {
  const std::string missing = (root_.Path() / "no-such-folder" / "x.db").string();
  try {
    SQLiteConnection db(missing);
    FAIL() << "opened a file in a missing folder";
  } catch (const SQLiteException& error) {
    EXPECT_EQ(error.Result(), SQLite3::Result::CannotOpen);
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
  }
}

TEST_F(SQLiteConnectionTest, BusyTimeoutAppliesToTheOpenConnection) {
  SQLiteConnection db(path_);
  // The default busy timeout is 100 ms. Set to 0, a write blocked by another connection's
  // exclusive lock fails at once with Busy instead of waiting.
  EXPECT_EQ(db.BusyTimeout(), std::chrono::milliseconds(100));
  db.SetBusyTimeout(std::chrono::milliseconds(0));
  SQLiteConnection other(path_);
  other.Execute("BEGIN EXCLUSIVE");
  try {
    db.Execute("CREATE TABLE t(x)");
    FAIL() << "wrote past an exclusive lock";
  } catch (const SQLiteException& error) {
    EXPECT_EQ(error.Result(), SQLite3::Result::Busy);
  }
  // Releases the lock before both connections are closed.
  other.Execute("COMMIT");
}

}  // namespace
