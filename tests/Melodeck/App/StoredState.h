#pragma once
// What a start keeps on disk under an app root, read as another program
// would (the database opened read-only): the song identifiers of the
// database, the parsed settings and the bytes of the cookie files. The
// failure tests compare it before and after, so nothing stored is lost.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace MelodeckTest {

struct StoredState {
  std::vector<std::string> SongIds;  // sorted
  nlohmann::json Settings;           // Preferences/standard.json; null when absent or damaged
  std::map<std::string, std::string> CookieFiles;

  static StoredState Read(const std::filesystem::path& appRoot);
  bool operator==(const StoredState&) const = default;
};

// PRAGMA integrity_check of the app root's database ("ok" when whole).
std::string DatabaseIntegrity(const std::filesystem::path& appRoot);

}  // namespace MelodeckTest
