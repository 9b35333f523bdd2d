#pragma once
// The command line of music-service.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/music-service/FaultSpec.h"

namespace LocalService {

struct ServiceOptions {
  int Port = 8642;                     // 0: any free port
  std::string DataFolder;              // where the song files are made and kept
  std::uint32_t DemoSongs = 200;       // used when LibraryFile is empty
  std::string LibraryFile;
  std::string Account;
  std::string PasswordFile;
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
