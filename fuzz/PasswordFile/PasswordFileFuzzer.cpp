// Feeds arbitrary bytes to the password-file reader as the file: either a
// clear error, or exactly the first line without its line end, never empty.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/PasswordFile.h"
#include "fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = MelodeckFuzz::ScratchFolder() / "password";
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
