/*
 * Tries each FormAttribute alternative in index order until the std::any holds exactly that type.
 */
#include "TableDialog/FormAttributes.h"

#include <utility>

namespace TableDialog {
namespace {

template <std::size_t I = 0>
std::optional<FormAttribute> Find(const std::any& attribute) {
  if constexpr (I == std::variant_size_v<FormAttribute>) {
    return std::nullopt;
  } else {
    using A = std::variant_alternative_t<I, FormAttribute>;
    // any_cast matches only the exact stored type, so a stored PasswordAttribute is found at its
    // own index and not as an EntryAttribute.
    if (const A* found = std::any_cast<A>(&attribute)) return FormAttribute(std::in_place_index<I>, *found);
    return Find<I + 1>(attribute);
  }
}

}  // namespace

std::optional<FormAttribute> AsFormAttribute(const std::any& attribute) { return Find(attribute); }

}  // namespace TableDialog
