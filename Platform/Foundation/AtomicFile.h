#pragma once
// Whole-file reads and crash-safe whole-file writes for the small stores
// (user defaults, credentials) and for files put in place whole (offline
// copies): a reader sees the old file or the new one,
// never a mix, even across a power cut.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class AtomicFile {
 public:
  // Writes `contents` to a temporary file beside `file` (created with `mode`),
  // flushes it to disk, renames it over `file` and flushes the folder. Throws
  // std::system_error when `file` cannot be replaced; it is then untouched
  // and no temporary is left. Once it is replaced, a folder that cannot be
  // flushed is logged, not thrown.
  static void Write(const std::filesystem::path& file, std::string_view contents, mode_t mode);
  // As Write, with the bytes of the file `source` (read as it is now).
  static void Copy(const std::filesystem::path& source, const std::filesystem::path& file, mode_t mode);

  // The whole file; nullopt when it does not exist. Throws std::system_error
  // when it exists but cannot be read, and at once (without waiting or
  // reading) when it is not a regular file: a FIFO, a device, a folder.
  static std::optional<std::string> Read(const std::filesystem::path& file);

  // Renames a damaged `file` to a free "<name>.damaged-<UTC time>[-n]" beside
  // it, so nothing readable is ever overwritten, and logs one line with
  // `what` and `why`. Returns the new path; throws std::system_error when the
  // rename fails.
  static std::filesystem::path SetAside(const std::filesystem::path& file, std::string_view what,
                                        std::string_view why);
};

}  // namespace Foundation
