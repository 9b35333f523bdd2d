#pragma once
// The command line of music-service.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/music-service/FaultSpec.h"

namespace LocalService {

// One account that may sign in, with its own password and library.
struct AccountOptions {
  std::string Name;
  std::string PasswordFile;
  std::uint32_t DemoSongs = 200;       // used when LibraryFile is empty
  std::string LibraryFile;
  bool DemoGiven = false;
};

struct ServiceOptions {
  int Port = 8642;                     // 0: any free port
  std::string DataFolder;              // where the song files are made and kept
  // In the order given; at least one. `--password-file`, `--demo` and
  // `--library` belong to the `--account` before them (the first one when
  // they come before any).
  std::vector<AccountOptions> Accounts;
  std::uint32_t PageSize = 1000;
  std::string Challenge;               // empty: no second step
  double SongSeconds = 5;
  std::vector<FaultSpec> Faults;
  bool Verbose = false;
  bool Help = false;
};

class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws UsageError (or FaultSpecError) naming the bad argument.
ServiceOptions ParseServiceOptions(const std::vector<std::string>& arguments);
std::string UsageText();
// $XDG_CACHE_HOME/melodeck-music-service, else ~/.cache/..., else the temp folder.
std::string DefaultDataFolder();

}  // namespace LocalService
