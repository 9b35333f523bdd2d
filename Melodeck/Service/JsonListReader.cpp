/*
 * Reads a held JSON array by index without throwing on a missing or mistyped element. Every getter
 * goes through At, which treats an index past the end and a JSON null alike as no value. Each
 * getter then maps that case to its own empty result.
 */
#include "Melodeck/Service/JsonListReader.h"

#include <limits>

#include "Platform/Foundation/WholeNumber.h"

namespace Melodeck {

JsonListReader JsonListReader::Wrap(nlohmann::json array) {
  if (!array.is_array()) return JsonListReader(nlohmann::json::array());
  return JsonListReader(std::move(array));
}

// Returns a pointer into values_. A null element counts as absent, so Has and the getters treat it
// like an index past the end.
const nlohmann::json* JsonListReader::At(std::size_t index) const noexcept {
  if (index >= values_.size()) return nullptr;
  const nlohmann::json& value = values_[index];
  return value.is_null() ? nullptr : &value;
}

bool JsonListReader::Has(std::size_t index) const noexcept { return At(index) != nullptr; }

std::string JsonListReader::GetString(std::size_t index) const {
  const nlohmann::json* value = At(index);
  // Replacing invalid UTF-8 keeps the reader from throwing on a text that
  // was built by hand rather than parsed.
  return value ? value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : std::string();
}

std::int32_t JsonListReader::GetInt(std::size_t index) const noexcept {
  const nlohmann::json* value = At(index);
  if (!value) return 0;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Integers are range-checked before the cast. An unsigned 3000000000 exceeds 2147483647 and
  // gives 0, not a wrapped value, while a signed -5 stays -5. Floats and booleans reach the string
  // check and give 0.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(kMax) ? static_cast<std::int32_t>(number) : 0;
  }
  if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    return number >= kMin && number <= kMax ? static_cast<std::int32_t>(number) : 0;
  }
  if (!value->is_string()) return 0;
  return Foundation::WholeNumber<std::int32_t>(value->get_ref<const std::string&>()).value_or(0);
}

std::optional<std::string> JsonListReader::GetUri(std::size_t index) const {
  const nlohmann::json* value = At(index);
  // A string gives its bare text. Any other value, for example the number 12, goes through
  // GetString and gives its JSON text "12". An absent value gives "" and so none.
  std::string text = value && value->is_string() ? value->get<std::string>() : GetString(index);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace Melodeck
