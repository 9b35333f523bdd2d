/*
 * Copies a finished download to its offline name, unless the file already there has the same
 * bytes. Sameness is checked first by size and then in 64 KiB blocks.
 */
#include "Melodeck/Playback/OfflineCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <system_error>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/FileStream.h"

namespace Melodeck {
namespace {

namespace fs = std::filesystem;

// Whether `other` is a regular file with exactly the bytes of `file`.
bool HoldsSameBytes(const fs::path& file, const fs::path& other) {
  std::error_code error;
  if (!fs::is_regular_file(other, error)) return false;
  // Throws when the download itself cannot be sized, while an error on `other` counts as a
  // mismatch.
  const auto size = fs::file_size(file);
  if (fs::file_size(other, error) != size || error) return false;
  Foundation::FileStream a = Foundation::FileStream::OpenRead(file);
  Foundation::FileStream b = Foundation::FileStream::OpenRead(other);
  std::array<std::byte, 65536> blockA;
  std::array<std::byte, 65536> blockB;
  for (;;) {
    const std::size_t got = a.Read(blockA);
    if (got == 0) return true;
    std::size_t gotB = 0;
    // Reads `other` until it matches this block's length, because a read may return fewer bytes
    // than asked. An early end means the files differ.
    while (gotB < got) {
      const std::size_t more = b.Read(std::span(blockB).subspan(gotB, got - gotB));
      if (more == 0) return false;
      gotB += more;
    }
    if (!std::equal(blockA.begin(), blockA.begin() + std::ptrdiff_t(got), blockB.begin())) return false;
  }
}

}  // namespace

void PlaceOfflineCopy(const fs::path& download, const fs::path& offlineFile) {
  if (HoldsSameBytes(download, offlineFile)) return;
  Foundation::AtomicFile::Copy(download, offlineFile, S_IRUSR | S_IWUSR);
}

}  // namespace Melodeck
