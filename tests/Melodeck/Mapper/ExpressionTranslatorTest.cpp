#include "Melodeck/Mapper/ExpressionTranslator.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Melodeck/Mapper/Expression.h"
#include "tests/Melodeck/Mapper/TestRecords.h"

namespace SQLite {
void PrintTo(const Value& value, std::ostream* out) { *out << value.ToString(); }
}  // namespace SQLite

namespace {

using namespace OrmTest;
using SQLite::Call;
using SQLite::Col;
using SQLite::ExpressionTranslator;
using SQLite::Value;
using E = Everything;

// A comparison with NULL written with the NULL on the left: the other side's
// own values must keep their marks, and the NULL must go to the IS mark.
TEST(ExpressionTranslatorTest, ANullOnTheLeftIsBoundToItsOwnMark) {
  const std::optional<std::string> none;
  struct Case {
    const char* Name;
    SQLite::Condition<E> Condition;
    std::string Text;
    std::vector<Value> Arguments;
  };
  const Case cases[] = {
      {"column", none == Col(&E::MaybeText), "(\"MaybeText\" IS ?)", {Value()}},
      {"call with a value", none == Call<E>("coalesce", Col(&E::MaybeText), "d"), "(coalesce(\"MaybeText\",?) IS ?)",
       {"d", Value()}},
      {"comparison", none != (Col(&E::Int32) == 5), "((\"Int32\" = ?) IS NOT ?)", {5, Value()}},
      {"null on the right", Call<E>("coalesce", Col(&E::MaybeText), "d") == none, "(coalesce(\"MaybeText\",?) IS ?)",
       {"d", Value()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Value> arguments{Value("before")};  // values of the conditions around it stay first
    const auto result = ExpressionTranslator::Translate(c.Condition.Node().get(), arguments);
    EXPECT_EQ(result.Text, c.Text);
    std::vector<Value> expected{Value("before")};
    expected.insert(expected.end(), c.Arguments.begin(), c.Arguments.end());
    EXPECT_EQ(arguments, expected);
  }
}

TEST(ExpressionTranslatorTest, ANullOnTheLeftFindsTheRowsItNames) {
  SQLite::SQLiteConnection db(":memory:");
  db.CreateTable<E>();
  for (const char* text : {"d", "e"}) {
    E row;
    row.MaybeText = text;
    db.Insert(row);
  }
  E empty;
  db.Insert(empty);
  const std::optional<std::string> none;
  // coalesce(MaybeText, 'd') is never NULL: no row.
  EXPECT_EQ(db.Table<E>().Where(none == Call<E>("coalesce", Col(&E::MaybeText), "d")).Count(), 0);
  // nullif(MaybeText, 'd') is NULL for 'd' and for the empty row.
  EXPECT_EQ(db.Table<E>().Where(none == Call<E>("nullif", Col(&E::MaybeText), "d")).Count(), 2);
}

}  // namespace
