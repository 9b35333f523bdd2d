#pragma once
// Markers a record puts on a column in its field list (see FieldList.h).
// They describe the table only; no other logic reads them.

#include <string_view>

namespace SQLite {

// The column is the table's primary key (never nullable).
struct PrimaryKeyAttribute {};
// The column is left out of inserts; on the primary key it receives the
// row id SQLite generates. Only on an integer primary key of at most 32 bits.
struct AutoIncrementAttribute {};
// CreateTable makes a one-column index "Table_Column" for it.
struct IndexedAttribute {};
// The member is listed but is not a column.
struct IgnoreAttribute {};

// Length in the declared type of a text column (default 140).
struct MaxLengthAttribute {
  constexpr explicit MaxLengthAttribute(int value) noexcept : Value(value) {}
  int Value;
};

// Collation written into the column declaration (default none).
struct CollationAttribute {
  constexpr explicit CollationAttribute(std::string_view value) noexcept : Value(value) {}
  std::string_view Value;
};

}  // namespace SQLite
