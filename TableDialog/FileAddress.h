#pragma once
// The local path a "file:" address names.

#include <filesystem>
#include <optional>
#include <string_view>

namespace TableDialog {

// For "file:///PATH", "file://localhost/PATH" and "file:/PATH" (scheme in
// any case, %XX escapes decoded), the absolute PATH; nullopt for any other
// address, a file address of another host, or a path with an escaped NUL or
// a bad escape.
std::optional<std::filesystem::path> LocalPathOfFileAddress(std::string_view address);

}  // namespace TableDialog
