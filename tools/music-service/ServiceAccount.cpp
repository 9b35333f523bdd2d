/*
 * Looks up an account by exact name with a linear search; the first match in the vector wins.
 */
#include "tools/music-service/ServiceAccount.h"

#include <algorithm>

namespace LocalService {

const ServiceAccount* FindAccount(const std::vector<ServiceAccount>& accounts, std::string_view name) {
  const auto found = std::find_if(accounts.begin(), accounts.end(),
                                  [&](const ServiceAccount& account) { return account.Name == name; });
  return found == accounts.end() ? nullptr : &*found;
}

}  // namespace LocalService
