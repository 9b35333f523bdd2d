/*
 * Declares the record structs the mapper tests create, fill and read back. Each SQLITE_TABLE list
 * binds members to columns, with each column's attributes passed beside it. Everything carries the
 * widest spread of member types, from a non-copyable atomic flag to an optional text. The smaller
 * structs differ mainly in key shape: no key, a text key alone, a text key with one more column,
 * and a 16-bit auto-increment key.
 */
#pragma once
// Record types for the mapper's own tests: one column of every supported
// kind, a table without a key, and an old and a new form of one table.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Melodeck/Mapper/SQLiteConnection.h"

namespace OrmTest {

// The values are neither consecutive nor all positive, so a round trip of State shows whether the
// stored number is the enumerator's own int32 value.
enum class Mood : std::int32_t { Calm = 0, Busy = 3, Wild = -7 };

struct Everything {
  std::int32_t Id = 0;
  std::string Text;
  std::int32_t Int32 = 0;
  std::int64_t Int64 = 0;
  std::uint32_t UInt32 = 0;
  std::int16_t Int16 = 0;
  std::uint8_t UInt8 = 0;
  double Double = 0;
  float Float = 0;
  bool Flag = false;
  // std::atomic<bool> can be neither copied nor moved, so Everything cannot be either; the tests
  // hold rows through pointers and compare this member through load().
  std::atomic<bool> SharedFlag{false};
  Foundation::DateTime When;
  std::vector<std::uint8_t> Bytes;
  Mood State = Mood::Calm;
  std::optional<std::int32_t> MaybeInt;
  std::optional<std::string> MaybeText;
  std::string Scratch;  // listed but not a column

  SQLITE_TABLE(Everything,
               SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(Text, SQLite::MaxLengthAttribute(40), SQLite::CollationAttribute("NOCASE")),
               SQLITE_COLUMN(Int32, SQLite::IndexedAttribute()), SQLITE_COLUMN(Int64), SQLITE_COLUMN(UInt32),
               SQLITE_COLUMN(Int16), SQLITE_COLUMN(UInt8), SQLITE_COLUMN(Double), SQLITE_COLUMN(Float),
               SQLITE_COLUMN(Flag), SQLITE_COLUMN(SharedFlag), SQLITE_COLUMN(When), SQLITE_COLUMN(Bytes),
               SQLITE_COLUMN(State), SQLITE_COLUMN(MaybeInt), SQLITE_COLUMN(MaybeText),
               SQLITE_COLUMN(Scratch, SQLite::IgnoreAttribute()))
};

struct Keyless {
  std::string Name;
  std::int32_t Count = 0;
  SQLITE_TABLE(Keyless, SQLITE_COLUMN(Name), SQLITE_COLUMN(Count))
};

struct KeyOnly {
  std::string Code;
  SQLITE_TABLE(KeyOnly, SQLITE_COLUMN(Code, SQLite::PrimaryKeyAttribute()))
};

struct TextKeyed {
  std::string Code;
  std::string Label;
  SQLITE_TABLE(TextKeyed, SQLITE_COLUMN(Code, SQLite::PrimaryKeyAttribute()), SQLITE_COLUMN(Label))
};

// SQLite hands out 64-bit row ids, which are wider than this int16_t key.
struct SmallKey {
  std::int16_t Id = 0;
  std::string Label;
  SQLITE_TABLE(SmallKey, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(Label))
};

}  // namespace OrmTest
