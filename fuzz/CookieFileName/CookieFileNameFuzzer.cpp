// The cookie file of an account the user typed, for any account name: a
// file directly inside the folder whose name reads back as exactly that
// account (so two accounts never share a file), or std::invalid_argument
// for a name too long for a file name, never anything else.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Net/CookieFile.h"
#include "Platform/Net/PercentEscaper.h"

namespace {

constexpr std::string_view kPrefix = "cookies_";

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view account(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path folder = "/home/listener/Documents";
  std::filesystem::path path;
  try {
    path = Net::CookieFile::PathFor(folder, account);
  } catch (const std::invalid_argument&) {
    // Escaped, a name this long would not fit a file name.
    Require(kPrefix.size() + 3 * account.size() > 255);
    return 0;
  }
  Require(path.parent_path() == folder);
  const std::string name = path.filename().string();
  Require(name.size() <= 255 && name.starts_with(kPrefix) && name.find('/') == std::string::npos);
  Require(Net::PercentUnescaped(std::string_view(name).substr(kPrefix.size()), Net::SpaceForm::Percent) == account);
  return 0;
}
