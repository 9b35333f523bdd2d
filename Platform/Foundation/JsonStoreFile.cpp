/*
 * Loads and saves a store kept as one JSON object. Load reads the file through AtomicFile and
 * parses it under a depth limit. On damage it either removes the file or sets it aside. Save
 * writes indented text atomically.
 */
#include "Platform/Foundation/JsonStoreFile.h"

#include <exception>
#include <utility>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/JsonDocumentBuilder.h"
#include "Platform/Foundation/Log.h"

namespace Foundation {

std::optional<nlohmann::json> JsonStoreFile::Parse(std::string_view text) noexcept {
  try {
    // Copying and writing a value recurse once per level: a deeper value
    // ends the read, and the whole text counts as damaged.
    JsonReadLimits limits;
    limits.MaxDepth = kMaxDepth;
    JsonDocument parsed = ReadJsonDocument(text, limits);
    // Valid JSON that is not an object, such as an array or a number, counts as damaged, like
    // unparsable text.
    if (!parsed.Value || !parsed.Value->is_object()) return std::nullopt;
    return std::move(parsed.Value);
  } catch (const std::exception&) {  // allocation failure only
    return std::nullopt;
  }
}

JsonStoreFile::Loaded JsonStoreFile::Load(const std::filesystem::path& file, std::string_view what,
                                          Damaged damaged) noexcept {
  Loaded loaded;
  try {
    const std::optional<std::string> text = AtomicFile::Read(file);
    // An absent text leaves the empty, writable object.
    if (!text) return loaded;
    if (auto parsed = Parse(*text)) {
      loaded.object = std::move(*parsed);
      return loaded;
    }
    const char* why = text->empty() ? "empty" : "not a JSON object";
    if (damaged == Damaged::Remove) {
      std::filesystem::remove(file);
      Log(what, " was damaged (", why, "); removed");
    } else {
      AtomicFile::SetAside(file, what, why);
    }
  } catch (const std::exception& error) {
    Log(what, " cannot be read, left as it is and not written: ", error.what());
    // An exception from reading, removing or setting aside marks the store unwritable, so a later
    // Save cannot overwrite a file still on disk.
    loaded.writable = false;
  }
  return loaded;
}

void JsonStoreFile::Save(const std::filesystem::path& file, const nlohmann::json& object, mode_t mode) {
  const std::string text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  AtomicFile::Write(file, text, mode);
}

}  // namespace Foundation
