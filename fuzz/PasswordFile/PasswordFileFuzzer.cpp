// Feeds arbitrary bytes to the password-file reader as the file: either a
// clear error, or exactly the first line without its line end, never empty.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/PasswordFile.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFile() {
  std::string pattern = (fs::temp_directory_path() / "melodeck-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return fs::path(pattern) / "password";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path file = MakeFile();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Foundation::AtomicFile::Write(file, bytes, 0600);

  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  try {
    const std::string password = Foundation::ReadPasswordFile(file);
    if (password != line || password.empty()) std::abort();
  } catch (const std::runtime_error& error) {
    if (!line.empty()) std::abort();
    // The message names the file.
    if (std::string_view(error.what()).find(file.string()) == std::string_view::npos) std::abort();
  }
  return 0;
}
