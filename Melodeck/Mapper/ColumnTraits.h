#pragma once
// How each supported C++ member type is declared, bound and read.
//
// ColumnTraits<M> exists exactly for the types a column may have; any other
// member type fails to compile where the record lists it. Read() is called
// only for a non-NULL column; a NULL column gets Clear() (empty text, zero,
// false, an empty optional), unless ReadsNullAsClear says that Read() itself
// gives a NULL column the value Clear() gives (then the type check is
// skipped). A type may keep state across the rows of one read: it names it
// ReadState and reads with Read(statement, index, value, state).
//
// Text is bound without copying (SQLITE_STATIC): the caller steps the
// statement while the record it binds from is alive and unchanged, and binds
// every parameter anew before the next step.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Melodeck/Mapper/SQLite3.h"
#include "Melodeck/Mapper/Value.h"
#include "Platform/Foundation/DateTime.h"

namespace SQLite {

// The declared SQL types of a column.
enum class SqlType { Integer, BigInt, Float, Varchar, DateTime, Blob };

template <typename M>
struct ColumnTraits;  // not defined: the type cannot be a column

namespace Detail {

// What every column type states: its value type and declared SQL type.
template <typename M, SqlType Declared>
struct Declares {
  using Unwrapped = M;
  static constexpr SqlType Type = Declared;
  static constexpr bool Nullable = false;
  static constexpr bool CanAutoIncrement = false;
  static constexpr bool ReadsNullAsClear = false;
};

// Shared parts for every integer-like type stored through sqlite3_column_int64.
template <typename M, SqlType Declared>
struct IntegerTraits : Declares<M, Declared> {
  // An auto-increment key must be declared "integer" and hold every row id
  // of its range; SQLite insists on exactly INTEGER PRIMARY KEY.
  static constexpr bool CanAutoIncrement = Declared == SqlType::Integer;
  // SQLite reads NULL as the number 0.
  static constexpr bool ReadsNullAsClear = true;

  static void Bind(sqlite3_stmt* s, int i, M value) noexcept { sqlite3_bind_int64(s, i, static_cast<std::int64_t>(value)); }
  static void Clear(M& value) noexcept { value = M{}; }
  static Value ToValue(M value) noexcept { return Value(value); }
  static void FromValue(const Value& v, M& value) {
    value = v.IsNull() ? M{} : static_cast<M>(v.GetKind() == Value::Kind::Real ? static_cast<std::int64_t>(v.AsReal()) : v.AsInteger());
  }
  // Stores a generated row id; false when it does not fit M.
  static bool SetRowId(M& value, std::int64_t rowId) noexcept {
    if (rowId < static_cast<std::int64_t>(std::numeric_limits<M>::min()) ||
        static_cast<std::uint64_t>(rowId) > static_cast<std::uint64_t>(std::numeric_limits<M>::max())) {
      return false;
    }
    value = static_cast<M>(rowId);
    return true;
  }
};

// Integers read through sqlite3_column_int and narrowed (all 32 bits or fewer, signed or not, except uint32).
template <typename M>
struct NarrowIntegerTraits : IntegerTraits<M, SqlType::Integer> {
  static void Read(sqlite3_stmt* s, int i, M& value) noexcept { value = static_cast<M>(sqlite3_column_int(s, i)); }
};

}  // namespace Detail

template <> struct ColumnTraits<std::int8_t> : Detail::NarrowIntegerTraits<std::int8_t> {};
template <> struct ColumnTraits<std::int16_t> : Detail::NarrowIntegerTraits<std::int16_t> {};
template <> struct ColumnTraits<std::int32_t> : Detail::NarrowIntegerTraits<std::int32_t> {};
template <> struct ColumnTraits<std::uint8_t> : Detail::NarrowIntegerTraits<std::uint8_t> {};
template <> struct ColumnTraits<std::uint16_t> : Detail::NarrowIntegerTraits<std::uint16_t> {};

template <>
struct ColumnTraits<std::int64_t> : Detail::IntegerTraits<std::int64_t, SqlType::BigInt> {
  static void Read(sqlite3_stmt* s, int i, std::int64_t& value) noexcept { value = sqlite3_column_int64(s, i); }
};

template <>
struct ColumnTraits<std::uint32_t> : Detail::IntegerTraits<std::uint32_t, SqlType::BigInt> {
  // The low 32 bits of the stored 64-bit integer.
  static void Read(sqlite3_stmt* s, int i, std::uint32_t& value) noexcept {
    value = static_cast<std::uint32_t>(sqlite3_column_int64(s, i));
  }
};

template <>
struct ColumnTraits<bool> : Detail::Declares<bool, SqlType::Integer> {
  static constexpr bool ReadsNullAsClear = true;
  static void Bind(sqlite3_stmt* s, int i, bool value) noexcept { sqlite3_bind_int(s, i, value ? 1 : 0); }
  // Exactly 1 is true; any other number (2 included) reads as false.
  static void Read(sqlite3_stmt* s, int i, bool& value) noexcept { value = sqlite3_column_int(s, i) == 1; }
  static void Clear(bool& value) noexcept { value = false; }
  static Value ToValue(bool value) noexcept { return Value(value); }
  static void FromValue(const Value& v, bool& value) { value = !v.IsNull() && v.GetKind() == Value::Kind::Integer && v.AsInteger() == 1; }
};

template <typename E>
  requires std::is_enum_v<E>
struct ColumnTraits<E> : Detail::Declares<E, SqlType::Integer> {
  static constexpr bool ReadsNullAsClear = true;
  static void Bind(sqlite3_stmt* s, int i, E value) noexcept { sqlite3_bind_int(s, i, static_cast<int>(value)); }
  static void Read(sqlite3_stmt* s, int i, E& value) noexcept { value = static_cast<E>(sqlite3_column_int(s, i)); }
  static void Clear(E& value) noexcept { value = E{}; }
  static Value ToValue(E value) noexcept { return Value(value); }
  static void FromValue(const Value& v, E& value) { value = v.IsNull() ? E{} : static_cast<E>(v.AsInteger()); }
};

template <typename F>
  requires std::is_floating_point_v<F>
struct ColumnTraits<F> : Detail::Declares<F, SqlType::Float> {
  static constexpr bool ReadsNullAsClear = true;
  static void Bind(sqlite3_stmt* s, int i, F value) noexcept { sqlite3_bind_double(s, i, static_cast<double>(value)); }
  static void Read(sqlite3_stmt* s, int i, F& value) noexcept { value = static_cast<F>(sqlite3_column_double(s, i)); }
  static void Clear(F& value) noexcept { value = F{}; }
  static Value ToValue(F value) noexcept { return Value(value); }
  static void FromValue(const Value& v, F& value) {
    value = v.IsNull() ? F{} : static_cast<F>(v.GetKind() == Value::Kind::Integer ? static_cast<double>(v.AsInteger()) : v.AsReal());
  }
};

template <>
struct ColumnTraits<std::string> : Detail::Declares<std::string, SqlType::Varchar> {
  // SQLite reads NULL as no text.
  static constexpr bool ReadsNullAsClear = true;
  static void Bind(sqlite3_stmt* s, int i, const std::string& value) noexcept {
    sqlite3_bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  static void Read(sqlite3_stmt* s, int i, std::string& value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    if (text) {
      // Made at its exact length and moved in: assigning into the empty
      // member would give the first buffer twice the inline capacity (a
      // 16-byte title took a 48-byte block), and a library holds several
      // texts per song for a hundred thousand songs.
      value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    } else {
      value.clear();
    }
  }
  static void Clear(std::string& value) noexcept { value.clear(); }
  static Value ToValue(const std::string& value) { return Value(value); }
  static void FromValue(const Value& v, std::string& value) {
    if (v.IsNull()) {
      value.clear();
    } else if (v.GetKind() == Value::Kind::Text) {
      value = v.AsText();
    } else {
      value = v.ToString();
    }
  }
};

template <>
struct ColumnTraits<Foundation::DateTime> : Detail::Declares<Foundation::DateTime, SqlType::DateTime> {
  static void Bind(sqlite3_stmt* s, int i, const Foundation::DateTime& value) {
    std::string text = value.Format();
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // Throws Foundation::FormatException for text that is not a stored date.
  static void Read(sqlite3_stmt* s, int i, Foundation::DateTime& value) {
    value = Foundation::DateTime::Parse(SQLite3::ReadText(s, i));
  }
  static void Clear(Foundation::DateTime& value) noexcept { value = Foundation::DateTime(); }
  static Value ToValue(const Foundation::DateTime& value) { return Value(value); }
  static void FromValue(const Value& v, Foundation::DateTime& value) {
    value = v.IsNull() ? Foundation::DateTime() : Foundation::DateTime::Parse(v.AsText());
  }
};

template <>
struct ColumnTraits<std::vector<std::uint8_t>> : Detail::Declares<std::vector<std::uint8_t>, SqlType::Blob> {
  static void Bind(sqlite3_stmt* s, int i, const std::vector<std::uint8_t>& value) noexcept {
    sqlite3_bind_blob(s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  static void Read(sqlite3_stmt* s, int i, std::vector<std::uint8_t>& value) { value = SQLite3::ReadBlob(s, i); }
  static void Clear(std::vector<std::uint8_t>& value) noexcept { value.clear(); }
  static Value ToValue(const std::vector<std::uint8_t>& value) { return Value(value); }
  static void FromValue(const Value& v, std::vector<std::uint8_t>& value) {
    if (v.IsNull()) {
      value.clear();
    } else {
      value = v.AsBlob();
    }
  }
};

// A nullable column: NULL is the empty optional.
template <typename V>
struct ColumnTraits<std::optional<V>> {
  using Inner = ColumnTraits<V>;
  using Unwrapped = V;
  static constexpr SqlType Type = Inner::Type;
  static constexpr bool Nullable = true;
  static constexpr bool CanAutoIncrement = false;
  static constexpr bool ReadsNullAsClear = false;
  static void Bind(sqlite3_stmt* s, int i, const std::optional<V>& value) {
    if (value) {
      Inner::Bind(s, i, *value);
    } else {
      sqlite3_bind_null(s, i);
    }
  }
  static void Read(sqlite3_stmt* s, int i, std::optional<V>& value) { Inner::Read(s, i, value.emplace()); }
  static void Clear(std::optional<V>& value) noexcept { value.reset(); }
  static Value ToValue(const std::optional<V>& value) { return value ? Inner::ToValue(*value) : Value(); }
  static void FromValue(const Value& v, std::optional<V>& value) {
    if (v.IsNull()) {
      value.reset();
    } else {
      Inner::FromValue(v, value.emplace());
    }
  }
};

// A scalar that other threads may read or write while the record is shared
// (the song flags); each access is one relaxed load or store.
template <typename V>
struct ColumnTraits<std::atomic<V>> {
  using Inner = ColumnTraits<V>;
  using Unwrapped = V;
  static constexpr SqlType Type = Inner::Type;
  static constexpr bool Nullable = false;
  static constexpr bool CanAutoIncrement = false;
  static constexpr bool ReadsNullAsClear = Inner::ReadsNullAsClear;
  static void Bind(sqlite3_stmt* s, int i, const std::atomic<V>& value) { Inner::Bind(s, i, value.load(std::memory_order_relaxed)); }
  static void Read(sqlite3_stmt* s, int i, std::atomic<V>& value) {
    V read{};
    Inner::Read(s, i, read);
    value.store(read, std::memory_order_relaxed);
  }
  static void Clear(std::atomic<V>& value) noexcept { value.store(V{}, std::memory_order_relaxed); }
  static Value ToValue(const std::atomic<V>& value) { return Inner::ToValue(value.load(std::memory_order_relaxed)); }
  static void FromValue(const Value& v, std::atomic<V>& value) {
    V read{};
    Inner::FromValue(v, read);
    value.store(read, std::memory_order_relaxed);
  }
};

// The types a record member may have to be a column.
template <typename M>
concept ColumnType = requires { ColumnTraits<M>::Type; };

// A column type that keeps state across the rows of one read.
template <typename M>
concept ReadsWithState = requires { typename ColumnTraits<M>::ReadState; };

}  // namespace SQLite
