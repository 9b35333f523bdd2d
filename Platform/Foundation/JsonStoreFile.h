#pragma once
// A small store kept as one JSON object in one file (user defaults,
// credentials): loading that survives a damaged file, and atomic saving.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Foundation {

class JsonStoreFile {
 public:
  struct Loaded {
    nlohmann::json object = nlohmann::json::object();  // empty when missing or damaged
    // False when the file exists but could not be read or set aside; the
    // caller must then never write over it.
    bool writable = true;
  };

  // What becomes of a damaged file: set aside for a person to look at, or,
  // for a file of secrets (which must not linger in the clear), removed.
  enum class Damaged { SetAside, Remove };

  // Reads `file`. A missing file gives an empty object. A damaged one (not a
  // JSON object: truncated, garbage, nested too deep) is set aside or removed
  // with a log line naming `what`, and gives an empty object. Never throws.
  static Loaded Load(const std::filesystem::path& file, std::string_view what,
                     Damaged damaged = Damaged::SetAside) noexcept;

  // Writes `object` atomically with `mode`. Throws std::system_error.
  // Text that is not valid UTF-8 is written with replacement characters.
  static void Save(const std::filesystem::path& file, const nlohmann::json& object, mode_t mode);

  // How deep values may nest in a stored file (the stores hold flat values;
  // far deeper nesting would overflow the stack when copied or written).
  static constexpr std::size_t kMaxDepth = 512;

  // `text` as a JSON object, read in time linear in its size; nullopt when
  // it is anything else, or nests deeper than kMaxDepth.
  static std::optional<nlohmann::json> Parse(std::string_view text) noexcept;
};

}  // namespace Foundation
