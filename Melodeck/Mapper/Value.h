#pragma once
// One SQL value: an argument bound to a statement parameter, or a record's
// column value (TableMapping::Column). Values of the C++ types the mapper
// supports convert implicitly, by the rules the columns use: bool is 1 or 0,
// every integer and enumeration an integer, float and double a real, a date
// and time its 19-character text, a byte array a blob, an empty optional or
// std::nullopt the SQL NULL.

#include <sqlite3.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Foundation/DateTime.h"

namespace SQLite {

class Value;

namespace Detail {
template <typename V>
struct IsOptional : std::false_type {};
template <typename V>
struct IsOptional<std::optional<V>> : std::true_type {};

template <typename V>
concept StorableInteger =
    std::integral<V> && !std::same_as<V, bool> && (std::is_signed_v<V> || sizeof(V) <= 4);
}  // namespace Detail

// The C++ types a Value can be made from.
template <typename V>
concept SqlArgument =
    std::same_as<std::remove_cvref_t<V>, Value> || std::same_as<std::remove_cvref_t<V>, bool> ||
    Detail::StorableInteger<std::remove_cvref_t<V>> || std::is_enum_v<std::remove_cvref_t<V>> ||
    std::floating_point<std::remove_cvref_t<V>> || std::convertible_to<V, std::string_view> ||
    std::same_as<std::remove_cvref_t<V>, Foundation::DateTime> ||
    std::same_as<std::remove_cvref_t<V>, std::vector<std::uint8_t>> ||
    std::same_as<std::remove_cvref_t<V>, std::nullopt_t> || Detail::IsOptional<std::remove_cvref_t<V>>::value;

class Value {
 public:
  enum class Kind { Null, Integer, Real, Text, Blob };
  using Blob = std::vector<std::uint8_t>;

  Value() noexcept = default;
  Value(std::nullopt_t) noexcept {}
  Value(bool value) noexcept : data_(std::int64_t{value ? 1 : 0}) {}
  template <Detail::StorableInteger V>
  Value(V value) noexcept : data_(static_cast<std::int64_t>(value)) {}
  template <typename V>
    requires std::is_enum_v<V>
  Value(V value) noexcept : data_(static_cast<std::int64_t>(static_cast<std::int32_t>(value))) {}
  template <std::floating_point V>
  Value(V value) noexcept : data_(static_cast<double>(value)) {}
  Value(std::string text) noexcept : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(const char* text) : data_(text ? Data(std::string(text)) : Data()) {}
  Value(const Foundation::DateTime& when) : data_(when.Format()) {}
  Value(Blob bytes) noexcept : data_(std::move(bytes)) {}
  template <typename V>
  Value(const std::optional<V>& value) : Value(value ? Value(*value) : Value()) {}

  Kind GetKind() const noexcept { return static_cast<Kind>(data_.index()); }
  bool IsNull() const noexcept { return GetKind() == Kind::Null; }
  // Each accessor requires the matching kind (std::bad_variant_access otherwise).
  std::int64_t AsInteger() const { return std::get<std::int64_t>(data_); }
  double AsReal() const { return std::get<double>(data_); }
  const std::string& AsText() const { return std::get<std::string>(data_); }
  const Blob& AsBlob() const { return std::get<Blob>(data_); }

  // Binds this value to parameter `index` (1-based). The statement must be
  // stepped while this Value still exists: text and blobs are not copied.
  void BindTo(sqlite3_stmt* statement, int index) const noexcept;

  // A readable form for traces and test output: NULL, 42, 1.5, 'text', x'00ff'.
  std::string ToString() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  using Data = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;
  Data data_;
};

}  // namespace SQLite
