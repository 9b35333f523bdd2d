/*
 * Joins a name to a folder only after checking it is one plain path component.
 */
#include "Platform/Foundation/FileInFolder.h"

#include <stdexcept>
#include <string>

namespace Foundation {

bool IsPlainFileName(std::string_view name) noexcept {
  // The view gets an explicit length of 2; built from the bare literal it would stop at the NUL
  // and search for '/' alone.
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name) {
  if (!IsPlainFileName(name)) {
    throw std::invalid_argument("not a plain file name: \"" + std::string(name.substr(0, 64)) + "\"");
  }
  return folder / std::filesystem::path(std::string(name));
}

}  // namespace Foundation
