#pragma once
// One account the service lets in: its name, its password and its own
// library. Made by main() before the server starts; the name and password
// never change, the library guards itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music-service/LibraryStore.h"

namespace LocalService {

struct ServiceAccount {
  std::string Name;
  std::string Password;
  std::unique_ptr<LibraryStore> Library;
};

// The account named `name`; null when there is none.
const ServiceAccount* FindAccount(const std::vector<ServiceAccount>& accounts, std::string_view name);

}  // namespace LocalService
