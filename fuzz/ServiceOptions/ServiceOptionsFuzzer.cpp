// The music service's command line as any arguments (the input split at its
// 0x00 bytes): either options that hold what the service relies on, or a
// std::invalid_argument naming the bad argument (a usage error or a bad
// fault switch), never anything else. Options hold at least one account,
// each named once and not emptily, with its password file, a demo or a
// library but not both, numbers in their ranges and a data folder.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music-service/ServiceOptions.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void Check(const LocalService::ServiceOptions& options) {
  Require(options.Port >= 0 && options.Port <= 65535);
  Require(options.PageSize >= 1 && options.PageSize <= 1'000'000);
  Require(options.SongSeconds >= 0.05 && options.SongSeconds <= 3600);
  if (options.Help) return;
  Require(!options.Accounts.empty() && !options.DataFolder.empty());
  std::set<std::string> names;
  for (const auto& account : options.Accounts) {
    Require(!account.Name.empty() && names.insert(account.Name).second);
    Require(!account.PasswordFile.empty());
    Require(!(account.DemoGiven && !account.LibraryFile.empty()));
    Require(account.DemoSongs >= 1 && account.DemoSongs <= 2'000'000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t from = 0; from <= input.size();) {
    const std::size_t end = std::min(input.find('\0', from), input.size());
    arguments.emplace_back(input.substr(from, end - from));
    from = end + 1;
  }
  try {
    Check(LocalService::ParseServiceOptions(arguments));
  } catch (const std::invalid_argument&) {
    // A usage error or a bad fault switch: the service prints it and stops.
  }
  return 0;
}
