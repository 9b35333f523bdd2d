#pragma once
// How a record type describes its table to the mapper.
//
// C++ has no run-time description of a type's members, so each record lists
// its columns once, in declaration order, inside its class:
//
//   struct Artist {
//     std::int32_t Id = 0;
//     std::string Name;
//     SQLITE_TABLE(Artist,
//                  SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
//                  SQLITE_COLUMN(Name))
//   };
//
// The table is named after the class and each column after its member (the
// macros stringize both), so a name can never drift from its field. Mistakes
// that can never make a working table fail to compile: a member type the
// mapper cannot store, two primary keys, auto-increment anywhere but on an
// integer primary key, a nullable primary key. The record type must be
// default-constructible (rows are read into fresh records).

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "Melodeck/Mapper/ColumnAttributes.h"
#include "Melodeck/Mapper/ColumnTraits.h"
#include "Melodeck/Mapper/NotSupportedException.h"

namespace SQLite {

// One listed member: its name, where it lives and its attributes.
template <typename T, typename M, typename... Attributes>
struct Field {
  using Record = T;
  using Member = M;
  using Traits = ColumnTraits<M>;

  template <typename A>
  static constexpr bool Has = (std::is_same_v<A, Attributes> || ...);

  static constexpr bool IsIgnored = Has<IgnoreAttribute>;
  static constexpr bool IsPrimaryKey = Has<PrimaryKeyAttribute> && !IsIgnored;
  static constexpr bool IsAutoIncrement = Has<AutoIncrementAttribute> && !IsIgnored;
  static constexpr bool IsIndexed = Has<IndexedAttribute>;

  // The first MaxLengthAttribute, else 140.
  constexpr int MaxLength() const noexcept {
    int length = 140;
    bool found = false;
    std::apply([&](const auto&... a) { (TakeMaxLength(a, length, found), ...); }, attributes);
    return length;
  }
  // The first CollationAttribute, else empty.
  constexpr std::string_view Collation() const noexcept {
    std::string_view collation;
    bool found = false;
    std::apply([&](const auto&... a) { (TakeCollation(a, collation, found), ...); }, attributes);
    return collation;
  }

  std::string_view name;
  M T::*member;
  std::tuple<Attributes...> attributes;

 private:
  template <typename A>
  static constexpr void TakeMaxLength(const A& a, int& length, bool& found) noexcept {
    if constexpr (std::is_same_v<A, MaxLengthAttribute>) {
      if (!found) length = a.Value;
      found = true;
    }
  }
  template <typename A>
  static constexpr void TakeCollation(const A& a, std::string_view& collation, bool& found) noexcept {
    if constexpr (std::is_same_v<A, CollationAttribute>) {
      if (!found) collation = a.Value;
      found = true;
    }
  }
};

template <typename T, typename M, typename... Attributes>
constexpr auto MakeField(std::string_view name, M T::*member, Attributes... attributes) {
  static_assert(ColumnType<M>, "this member type cannot be stored in a column");
  using F = Field<T, M, Attributes...>;
  static_assert(!F::IsAutoIncrement || F::IsPrimaryKey, "AutoIncrement is only allowed on the primary key");
  static_assert(!F::IsAutoIncrement || ColumnTraits<M>::CanAutoIncrement,
                "AutoIncrement needs an integer key of at most 32 bits (SQLite's INTEGER PRIMARY KEY)");
  static_assert(!F::IsPrimaryKey || !ColumnTraits<M>::Nullable, "a primary key cannot be nullable");
  return F{name, member, std::tuple<Attributes...>(attributes...)};
}

template <typename... Fields>
constexpr auto MakeColumnList(Fields... fields) {
  static_assert(((Fields::IsPrimaryKey ? 1 : 0) + ... + 0) <= 1, "a table has at most one primary key");
  return std::tuple<Fields...>(fields...);
}

// Every record type: one that lists its table with SQLITE_TABLE.
template <typename T>
concept Record = std::is_default_constructible_v<T> && requires {
  { T::SQLiteTableName } -> std::convertible_to<std::string_view>;
  T::SQLiteColumns();
};

// The column name of `member` in T's field list; throws NotSupportedException
// when the member is not listed or is ignored.
template <Record T, typename M>
std::string_view ColumnNameOf(M T::*member) {
  static constexpr auto columns = T::SQLiteColumns();
  std::string_view found;
  std::apply(
      [&](const auto&... field) {
        auto check = [&](const auto& f) {
          using F = std::remove_cvref_t<decltype(f)>;
          if constexpr (std::is_same_v<typename F::Member, M>) {
            if (found.empty() && !F::IsIgnored && f.member == member) found = f.name;
          }
        };
        (check(field), ...);
      },
      columns);
  if (found.empty()) {
    throw NotSupportedException("the member is not a column of table " + std::string(T::SQLiteTableName));
  }
  return found;
}

}  // namespace SQLite

// Inside a record class: names the table after the class and lists the
// columns in declaration order.
#define SQLITE_TABLE(Type, ...)                                   \
  using SQLiteRecordType = Type;                                  \
  static constexpr std::string_view SQLiteTableName = #Type;      \
  static constexpr auto SQLiteColumns() { return ::SQLite::MakeColumnList(__VA_ARGS__); }

// One column, named after the member, with optional attributes.
#define SQLITE_COLUMN(Member, ...)                                                               \
  ::SQLite::MakeField<SQLiteRecordType, decltype(SQLiteRecordType::Member)>(#Member,             \
                                                                           &SQLiteRecordType::Member \
                                                                           __VA_OPT__(, ) __VA_ARGS__)
