#pragma once
// The one way to turn a name that came from outside (a song identifier from
// the service, a store name) into a file path: the result is always directly
// inside `folder`.

#include <filesystem>
#include <string_view>

namespace Foundation {

// Whether `name` is one plain path component: not empty, not "." or "..",
// no '/', no NUL, at most 255 bytes.
bool IsPlainFileName(std::string_view name) noexcept;

// folder / name; throws std::invalid_argument when `name` is not plain.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name);

}  // namespace Foundation
