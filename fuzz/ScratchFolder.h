#pragma once
// A folder of the fuzz target's own for the files it writes: in memory where
// there is a memory file system (the fuzzer needs speed, not durability),
// made on first use and removed with everything in it when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace MelodeckFuzz {

inline const std::filesystem::path& ScratchFolder() {
  namespace fs = std::filesystem;
  static const struct Folder {
    Folder() {
      const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
      std::string pattern = (base / "melodeck-fuzz-XXXXXX").string();
      if (!mkdtemp(pattern.data())) std::abort();
      Path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(Path, ignored);
    }
    fs::path Path;
  } folder;
  return folder.Path;
}

}  // namespace MelodeckFuzz
