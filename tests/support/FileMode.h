#pragma once
// The permission bits of a file or folder (e.g. 0600), for tests that check
// that private files stay private. Fails the test when it cannot stat.

#include <sys/types.h>

#include <filesystem>

namespace MelodeckTest {

mode_t FileModeOf(const std::filesystem::path& path);

}  // namespace MelodeckTest
