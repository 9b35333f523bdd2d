#include "Platform/UIKit/UIResourceBundle.h"

#include <map>
#include <mutex>

namespace UIKit {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> resources;
};

// Built on first use, so registrations from any translation unit's static
// initialisation find it ready.
Registry& TheRegistry() {
  static Registry* registry = new Registry();  // never destroyed: lookups may come during exit
  return *registry;
}

}  // namespace

void UIResourceBundle::Register(std::string_view name, std::span<const std::uint8_t> bytes) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.resources[std::string(name)] = bytes;
}

std::optional<std::span<const std::uint8_t>> UIResourceBundle::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.resources.find(name);
  if (it == registry.resources.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> UIResourceBundle::Names() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : registry.resources) names.push_back(name);
  return names;
}

}  // namespace UIKit
