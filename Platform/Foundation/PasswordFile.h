#pragma once
// Reads a password kept in a file: programs take secrets from files, never
// from their command lines (which every user of the machine can read).

#include <filesystem>
#include <string>

namespace Foundation {

// The file's first line without its line end (a trailing CR is dropped too).
// Throws std::runtime_error naming the file when it cannot be read or its
// first line is empty; the message never holds the password.
std::string ReadPasswordFile(const std::filesystem::path& path);

}  // namespace Foundation
