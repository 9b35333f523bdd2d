#pragma once
// A reader over a JSON array that answers by index and never throws for a
// missing or mistyped value: past the end, a null or another type gives the
// empty text, 0, none or the caller's default.
//
// A value type; it owns its copy of the array. Any thread, one reader per
// thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Melodeck {

class JsonListReader {
 public:
  // Wraps `array`; anything but an array reads as an empty list.
  static JsonListReader Wrap(nlohmann::json array);

  std::size_t Count() const noexcept { return values_.size(); }
  // Whether there is a value (not null) at `index`.
  bool Has(std::size_t index) const noexcept;
  // The value's JSON text (a string keeps its quotes); "" past the end or for
  // null.
  std::string GetString(std::size_t index) const;
  // An integer value that fits 32 bits; a text that begins with a digit or a
  // minus sign and is wholly such an integer; 0 otherwise.
  std::int32_t GetInt(std::size_t index) const noexcept;
  // An address: a string value's text, or GetString for another value; none
  // when that is empty.
  std::optional<std::string> GetUri(std::size_t index) const;

  // The value at `index` read as a nested array by `convert` (called with a
  // reader over it); `fallback` when there is no array at `index`.
  template <typename T, typename Convert>
  T Get(std::size_t index, Convert&& convert, T fallback = T{}) const {
    const nlohmann::json* value = At(index);
    if (!value || !value->is_array()) return fallback;
    return std::forward<Convert>(convert)(Wrap(*value));
  }

 private:
  explicit JsonListReader(nlohmann::json values) : values_(std::move(values)) {}
  const nlohmann::json* At(std::size_t index) const noexcept;

  nlohmann::json values_;  // always an array
};

}  // namespace Melodeck
