/*
 * Keeps one process-wide registry of types (module, name and constructor list) and builds objects
 * from a "Type, Module" text. Register in the header calls AddType, which answers the entry's
 * index, and each Constructor call hands that index to AddConstructor. FindType splits and trims
 * the text and scans the registry under its mutex. Create then takes the first constructor whose
 * parameter types equal the arguments' run-time types and calls its Make. Entries are replaced
 * rather than edited, so a pointer from FindType keeps the entry as it was at lookup.
 */
#include "QuorvelsLib/TypeFactory.h"

#include <mutex>
#include <stdexcept>

#include "Platform/Foundation/AsciiText.h"

namespace QuorvelsLib {
namespace {

// Entries are copied when changed, so a looked-up entry never changes
// under its reader.
struct Registry {
  // Held for every scan, append and replacement of `types`.
  std::mutex mutex;
  // Entries are only appended or replaced in place and never removed, so an index from AddType
  // stays valid for AddConstructor.
  std::vector<std::shared_ptr<const TypeFactory::TypeEntry>> types;
};

// The function-local static is built on first use, so registering works even from another file's
// static initialisation.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// For example, " Greeting \t" gives "Greeting"; text that is all white space gives an empty view.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // The last non-space exists once a first one does. For "  ab " first is 2 and last is 3, giving
  // substr(2, 2).
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Types must match exactly, with no conversions: an int argument does not fit a long parameter,
// nor a const char* a std::string one.
bool Accepts(const TypeFactory::ConstructorEntry& constructor, const std::vector<std::any>& arguments) {
  if (constructor.Parameters.size() != arguments.size()) return false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // An empty argument's type is void, which no parameter has.
    if (constructor.Parameters[i] != std::type_index(arguments[i].type())) return false;
  }
  return true;
}

}  // namespace

// Only a repeat of all three values reuses an entry. The same names with another C++ type make a
// second entry, which FindType never reaches because it returns the first name match.
std::size_t TypeFactory::AddType(std::string module, std::string name, std::type_index type) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (std::size_t i = 0; i < registry.types.size(); ++i) {
    const auto& entry = *registry.types[i];
    if (entry.Module == module && entry.Name == name && entry.Type == type) return i;
  }
  registry.types.push_back(std::make_shared<const TypeEntry>(TypeEntry{std::move(module), std::move(name), type, {}}));
  return registry.types.size() - 1;
}

// at() throws std::out_of_range for an index AddType never gave.
void TypeFactory::AddConstructor(std::size_t entry, ConstructorEntry constructor) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The entry is copied, changed and swapped in, so readers holding the old pointer keep an
  // unchanged entry.
  auto changed = std::make_shared<TypeEntry>(*registry.types.at(entry));
  changed->Constructors.push_back(std::move(constructor));
  registry.types[entry] = std::move(changed);
}

std::shared_ptr<const TypeFactory::TypeEntry> TypeFactory::FindType(std::string_view typeName) {
  // The split is at the first comma only: "A, B, C" gives the type "A" and the module "B, C".
  const auto comma = typeName.find(',');
  if (comma == std::string_view::npos) {
    throw std::invalid_argument("typeName: \"" + std::string(typeName) + "\" is not of the form \"Type, Module\"");
  }
  const std::string_view type = Trimmed(typeName.substr(0, comma));
  const std::string_view module = Trimmed(typeName.substr(comma + 1));
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const auto& entry : registry.types) {
    if (entry->Module == module && Foundation::AsciiEqualsIgnoringCase(entry->Name, type)) return entry;
  }
  return nullptr;
}

std::any TypeFactory::Create(std::string_view typeName, const std::vector<std::any>& arguments) {
  // The invalid_argument for a text without a comma comes from FindType and passes through here.
  const auto type = FindType(typeName);
  if (!type) throw std::invalid_argument("typeName: no type registered as \"" + std::string(typeName) + "\"");
  // Constructors are tried in registration order and the first match wins. Make any_casts the
  // arguments and wraps the new object in a shared_ptr.
  for (const auto& constructor : type->Constructors) {
    if (Accepts(constructor, arguments)) return constructor.Make(arguments);
  }
  throw std::invalid_argument("arguments: no constructor of \"" + std::string(typeName) +
                              "\" takes these arguments");
}

}  // namespace QuorvelsLib
