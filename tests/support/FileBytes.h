#pragma once
// A whole file's bytes, for tests that compare files or decode them.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace MelodeckTest {

// Empty when the file cannot be read.
std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path);

}  // namespace MelodeckTest
