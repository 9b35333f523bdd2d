// The cookie-file parser reads whatever is on disk. Whatever it accepts must
// be well-formed and must come back unchanged through Format and Parse.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Net/CookieFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Net::Cookie> cookies;
  try {
    cookies = Net::CookieFile::Parse(text);
  } catch (const Net::CookieFileError&) {
    return 0;
  }
  for (const auto& cookie : cookies) {
    if (!cookie.IsWellFormed()) std::abort();
  }
  if (Net::CookieFile::Parse(Net::CookieFile::Format(cookies)) != cookies) std::abort();
  return 0;
}
