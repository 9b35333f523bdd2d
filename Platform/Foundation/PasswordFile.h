#pragma once
// Reads a password kept in a file: programs take secrets from files, never
// from their command lines (which every user of the machine can read).

#include <cstddef>
#include <filesystem>
#include <string>

namespace Foundation {

// The longest first line read, in bytes (line end not counted).
inline constexpr std::size_t kPasswordFileMaxLine = 4096;

// The file's first line without its line end (a trailing CR is dropped too).
// Throws std::runtime_error naming the file when it cannot be read, or its
// first line is empty or longer than kPasswordFileMaxLine; the message never
// holds the password. A pipe is read as a file is (it blocks until written).
std::string ReadPasswordFile(const std::filesystem::path& path);

}  // namespace Foundation
