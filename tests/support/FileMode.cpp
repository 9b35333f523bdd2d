/*
 * Returns a path's permission, setuid, setgid and sticky bits, and records a test failure when
 * stat fails.
 */
#include "tests/support/FileMode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace MelodeckTest {

mode_t FileModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << "cannot stat " << path;
  return status.st_mode & 07777;
}

}  // namespace MelodeckTest
