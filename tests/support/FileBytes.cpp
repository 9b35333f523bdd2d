/*
 * Reads a whole file in binary mode into a byte vector. A stream that failed to open yields no
 * characters, so an unreadable file gives an empty vector.
 */
#include "tests/support/FileBytes.h"

#include <fstream>
#include <iterator>

namespace MelodeckTest {

std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::byte> bytes;
  for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it) {
    bytes.push_back(static_cast<std::byte>(*it));
  }
  return bytes;
}

}  // namespace MelodeckTest
